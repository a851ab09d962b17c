// The raster's text: words land inside their box, placed by the format's
// flags with the font's own metrics, wrap at words, are clipped to the box;
// a line is laid out once while it is drawn and let go when it is not; an
// overlong text is cut and reported once; bad UTF-8 is drawn as '?'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "raster/text_drawer.h"

namespace {
// Draws short words into an in-memory raster and judges them by the pixels that come out. SetUp
// fills a string table and opens a regular and a bold font; Drawn blanks the frame, draws one key
// and has InkOf reduce the picture to the box and count of its lit pixels. Expected rows come from
// ReadMetrics, which parses the font file itself, so the drawer is not checked against its own
// sums. Ink piles up within a frame: a test that calls text.draw directly needs beginFrame first
// if earlier ink would mislead it.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font's vertical metrics read straight from its tables, to work out
// where lines must land: hhea's ascender and descender, head's units an em.
struct Metrics {
    int ascender = 0, descender = 0, unitsPerEm = 0;
};
// Font files are big-endian: a table count at byte 4, then 16-byte records from byte 12, each with
// its table's offset 8 bytes in. Reads are not bounds-checked, so pass a whole font. A table that
// is absent leaves its fields 0.
Metrics ReadMetrics(const std::vector<std::uint8_t>& b) {
    const auto u16 = [&](std::size_t at) { return (b[at] << 8) | b[at + 1]; };
    const auto u32 = [&](std::size_t at) { return (static_cast<std::size_t>(u16(at)) << 16) | u16(at + 2); };
    Metrics m;
    for (int i = 0; i < u16(4); ++i) {
        const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
        const std::string tag(b.begin() + static_cast<std::ptrdiff_t>(entry),
                              b.begin() + static_cast<std::ptrdiff_t>(entry) + 4);
        const std::size_t at = u32(entry + 8);
        if (tag == "hhea") {
            // The cast restores the sign: a descender stored as 0xFF00 is -256, not 65280.
            m.ascender = static_cast<std::int16_t>(u16(at + 4));
            m.descender = static_cast<std::int16_t>(u16(at + 6));
        } else if (tag == "head") {
            m.unitsPerEm = u16(at + 18);
        }
    }
    return m;
}

struct Ink {
    // The extremes let the first lit pixel set all four sides. A blank picture keeps right and
    // bottom at -1, which passes any upper bound, so count is what tells it apart.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0; // right and bottom inclusive
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A doubled backslash leaves \n as two characters for the table to read as a line break,
        // while a real newline ends the entry. Wide is 1023 + 2 = 1025 bytes, one over the limit.
        // Bad is split after \xff because B is a hex digit and would join the escape.
        strings.parse("Word = HHHH\nWords = one two three four five six\nLong = " + std::string(5000, 'x') +
                      "\nWide = " + std::string(1023, 'y') +
                      "\u00e9\nTwoLines = HH\\nHH\nNothing = \\n\\n\n"
                      "Good = A?B\nBad = A\xff"
                      "B\n");
        regular = FileBytes(RAVELMOOR_TEST_FONT);
        std::string error;
        // A missing font file reads as no bytes, which open refuses, so a machine without the
        // fonts skips these tests.
        if (!text.open(regular, FileBytes(RAVELMOOR_TEST_BOLD_FONT), error)) {
            GTEST_SKIP() << "no font: " << error << " (scripts/install-deps.sh installs fonts-dejavu-core)";
        }
        raster.beginFrame();
    }
    Ink InkOf() const {
        Ink ink;
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                // The mask drops the top byte, so an opaque black background is not ink.
                if ((raster.pixels()[static_cast<std::size_t>(y) * kScreenWidth + x] & 0xFFFFFF) != 0) {
                    ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
                    ++ink.count;
                }
            }
        }
        return ink;
    }
    Ink Drawn(const std::string& key, float x, float y, float w, float h, int format) {
        raster.beginFrame();
        text.draw(raster, key, x, y, w, h, format, kWhite);
        return InkOf();
    }

    // Declared before text, which is constructed from it: members are built in this order. SetUp
    // parses the words in afterwards.
    StringTable strings;
    TextDrawer text{strings};
    Raster raster;
    std::vector<std::uint8_t> regular;
};
} // namespace

TEST_F(TextTest, WordsLandInsideTheirBoxPlacedByTheFormat) {
    const Metrics m = ReadMetrics(regular);
    ASSERT_GT(m.unitsPerEm, 0);
    // 18 pixels to the em: ascent and height rounded up. H stands on the
    // baseline, so its last inked row is the one above it.
    const int ascent = static_cast<int>(std::ceil(m.ascender * 18.0 / m.unitsPerEm));
    // With an ascender of 1900, a descender of -500 and 2000 units, ascent is 17.1 rounded up to
    // 18 and height 21.6 rounded up to 22. The last inked row is then 117 at the top of the box
    // and 160 - 22 + 18 - 1 = 155 at its bottom.
    const int height = static_cast<int>(std::ceil((m.ascender - m.descender) * 18.0 / m.unitsPerEm));
    const Ink left = Drawn("Word", 100, 100, 300, 60, 0);
    ASSERT_GT(left.count, 0);
    EXPECT_LE(left.left, 102);
    EXPECT_GE(left.left, 100);
    EXPECT_EQ(left.bottom, 100 + ascent - 1);
    const Ink bottom = Drawn("Word", 100, 100, 300, 60, 8);
    EXPECT_EQ(bottom.bottom, 160 - height + ascent - 1);
    const Ink right = Drawn("Word", 100, 100, 300, 60, 2);
    // The box covers columns 100 to 399; the slack allows for the blank margin beside a glyph.
    EXPECT_LE(right.right, 399);
    EXPECT_GE(right.right, 396);
    EXPECT_EQ(right.right - right.left, left.right - left.left) << "the same line, moved";
    // Centred across and down (and so bold, at the box's size), both halves alike.
    const Ink centred = Drawn("Word", 100, 100, 300, 60, 5);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 250, 2);
    EXPECT_GT(centred.right - centred.left, right.right - right.left) << "bold at 24 points is wider";
    EXPECT_GE(centred.top, 100);
    EXPECT_LE(centred.bottom, 159);
}

TEST_F(TextTest, WordBreaksWrapWithinTheBoxAndLineBreaksMakeRows) {
    // All six words on one row give the ink height and count that the wrapped block is measured
    // against.
    const Ink one = Drawn("Words", 100, 100, 700, 200, 0);
    const Ink wrapped = Drawn("Words", 100, 100, 90, 200, 16);
    EXPECT_LE(wrapped.right, 189) << "every line inside the box";
    EXPECT_GE(wrapped.left, 100);
    EXPECT_GT(wrapped.bottom - wrapped.top, 3 * (one.bottom - one.top)) << "several lines";
    EXPECT_LT(wrapped.count, one.count + 10) << "the same letters, less the spaces";
    EXPECT_GT(wrapped.count, one.count - 10);
    const Ink single = Drawn("Word", 100, 100, 300, 200, 0);
    const Ink rows = Drawn("TwoLines", 100, 100, 300, 200, 0);
    EXPECT_EQ(single.left, rows.left) << "lines start at the block's left edge";
    // Both blocks start at the same top, so the gap between their last rows is the step from one
    // line to the next.
    EXPECT_GT(rows.bottom - single.bottom, 15) << "the second row a line lower";
    EXPECT_EQ(Drawn("Nothing", 100, 100, 300, 200, 0).count, 0);
}

TEST_F(TextTest, TextIsClippedToItsBoxAndTheClip) {
    const Ink whole = Drawn("Word", 100, 100, 300, 60, 0);
    const Ink cut = Drawn("Word", 100, 100, 20, 8, 0);
    EXPECT_LE(cut.right, 119);
    EXPECT_LE(cut.bottom, 107);
    // Less ink than the whole word shows that it was cut, not moved or shrunk to fit.
    EXPECT_LT(cut.count, whole.count);
    raster.beginFrame();
    // Leaves rows 0 to 104, while the box alone would allow ink down to row 159.
    raster.setClip(0, 0, 800, 105);
    text.draw(raster, "Word", 100, 100, 300, 60, 0, kWhite);
    EXPECT_LE(InkOf().bottom, 104);
}

TEST_F(TextTest, ALineIsLaidOutOnceWhileItIsDrawnAndLetGoAfter) {
    for (int frame = 0; frame < 5; ++frame) {
        raster.beginFrame();
        text.draw(raster, "Word", 100, 100, 300, 60, 0, kWhite);
        text.draw(raster, "Words", 100, 200, 300, 60, 0, kWhite);
        text.endFrame();
    }
    // Ten draws over five frames, but only two different lines.
    EXPECT_EQ(text.linesLaidOut(), 2u);
    const std::size_t glyphs = text.glyphsRendered();
    text.draw(raster, "Word", 100, 100, 300, 60, 16, kWhite); // wrapped: a line of its own, its glyphs known
    EXPECT_EQ(text.linesLaidOut(), 3u);
    EXPECT_EQ(text.glyphsRendered(), glyphs);
    // The first endFrame closes the frame that drew the wrapped line; the other 129 pass without a
    // draw.
    for (int frame = 0; frame < 130; ++frame) {
        text.endFrame();
    }
    EXPECT_EQ(text.cachedLines(), 0u);
}

TEST_F(TextTest, AnOverlongTextIsCutOnceAndReported) {
    std::vector<std::string> reports;
    text.report = [&](const std::string& key, const std::string& why) { reports.push_back(key + ": " + why); };
    EXPECT_EQ(text.words("Long").size(), kMostTextBytes);
    text.draw(raster, "Long", 0, 0, 800, 40, 0, kWhite);
    EXPECT_EQ(text.words("Long").size(), kMostTextBytes);
    // Cut at a whole character: the two-byte letter would straddle the cut.
    EXPECT_EQ(text.words("Wide"), std::string(1023, 'y'));
    // Long was asked for twice and drawn once, yet adds a single report; Wide adds the other.
    ASSERT_EQ(reports.size(), 2u) << "once for each text key";
    EXPECT_EQ(reports[0], "Long: its words are 5000 bytes long; drawn cut to the first 1024");
}

TEST_F(TextTest, ABadByteIsDrawnAsAQuestionMark) {
    raster.beginFrame();
    text.draw(raster, "Good", 100, 100, 300, 60, 0, kWhite);
    // Copied out, since the next frame is drawn into the same raster.
    const std::vector<std::uint32_t> good(raster.pixels(), raster.pixels() + Raster::kPixels);
    raster.beginFrame();
    text.draw(raster, "Bad", 100, 100, 300, 60, 0, kWhite);
    EXPECT_TRUE(std::equal(good.begin(), good.end(), raster.pixels()));
    // Two blank pictures would also be equal, so there must be ink.
    EXPECT_GT(InkOf().count, 0);
}

TEST_F(TextTest, OddBoxesAndSizesDrawNothing) {
    // NaN fails every ordered comparison, and 1.0e30 is far beyond what an int can hold. The draws
    // share one frame, so a single count covers all five.
    const float nan = std::nanf("");
    text.draw(raster, "Word", nan, 100, 300, 60, 0, kWhite);
    text.draw(raster, "Word", 100, 1.0e30f, 300, 60, 0, kWhite);
    text.draw(raster, "Word", 100, 100, -1.0e30f, 60, 16, kWhite);
    text.drawCentred(raster, "HHHH", 400, 100, 0, false, kWhite);
    text.drawCentred(raster, "HHHH", 400, 100, 100000, false, kWhite);
    EXPECT_EQ(InkOf().count, 0);
    // The same words at a usable size do appear, so it was the size that kept them away above.
    text.drawCentred(raster, "HHHH", 400, 100, 18, false, kWhite);
    const Ink ink = InkOf();
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 400, 2);
}

TEST(PlaceTextTest, TheFlagsPlaceTheBlockInTheBox) {
    struct Case {
        int format;
        int x, y;
    } const cases[] = {
        {0, 100, 50}, {1, 175, 50}, {2, 250, 50}, {4, 100, 60}, {8, 100, 70}, {5, 175, 60}, {10, 250, 70},
    };
    for (const Case& c : cases) {
        // A 50 × 20 block in a 200 × 40 box at (100, 50): centred across is 100 + 150 / 2 = 175,
        // right is 100 + 150 = 250, middle is 50 + 20 / 2 = 60 and bottom is 50 + 20 = 70. Flags
        // add up, so 5 is 1 and 4 together.
        const TextPoint p = PlaceText(c.format, 100, 50, 200, 40, 50, 20);
        EXPECT_EQ(p.x, c.x) << "format " << c.format;
        EXPECT_EQ(p.y, c.y) << "format " << c.format;
    }
    EXPECT_EQ(TextPointSize(4, 30), 21);
    EXPECT_EQ(TextPointSize(4, 100), 24);
    EXPECT_EQ(TextPointSize(0, 30), 18);
}

TEST(CheckFontTest, TellsAFontFromOtherBytes) {
    std::string error;
    EXPECT_TRUE(CheckFont(FileBytes(RAVELMOOR_TEST_FONT), error)) << error;
    EXPECT_FALSE(CheckFont({}, error));
    EXPECT_FALSE(CheckFont(std::vector<std::uint8_t>(100, 0), error));
    std::vector<std::uint8_t> cut = FileBytes(RAVELMOOR_TEST_FONT);
    // 200 bytes hold the 12-byte header and eleven whole table records, but not the tables they
    // point to. The min keeps resize from padding a shorter file with zeros.
    cut.resize(std::min<std::size_t>(cut.size(), 200));
    EXPECT_FALSE(CheckFont(cut, error)) << "its tables run past the end";
    StringTable none;
    TextDrawer text(none);
    EXPECT_FALSE(text.open({}, {}, error));
    EXPECT_FALSE(text.isOpen());
}
