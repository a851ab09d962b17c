// TrueType text into the raster through stb_truetype. Each (font, size) gets
// a glyph cache when the size is first used; a glyph's coverage is rendered
// once, with the size's printable ASCII letters or when first drawn, and
// every later draw is one coverage mask a glyph handed to the raster in the
// text's colour. Lines are laid out once for their words, size, weight and
// wrap width, and kept while they are drawn. Nothing is allocated from frame
// to frame, not even for a text that changes (the score counting up): the
// words of text keys and the laid-out lines live in slots made when the
// drawer opens, the least recently used taken over for a new one, each
// keeping its room.
//
// The metrics are the ones SDL_ttf gave at 72 dpi: a point size is that many
// pixels to the em, the font's ascent and height are its ascender and its
// ascender to descender scaled and rounded up, and lines follow each other
// by the font's line skip. Letters sit at their fractional advances rounded
// to whole pixels, kerned, as a browser sets them.
//
// [SECTION] Fonts, glyph caches and laid-out lines
// [SECTION] Checking and cutting
// [SECTION] Laying out lines
// [SECTION] Drawing
#include "raster/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

// [SECTION] Fonts, glyph caches and laid-out lines --------------------------------------------
namespace {
constexpr int kFlagCentre = 1, kFlagRight = 2, kFlagMiddle = 4, kFlagBottom = 8, kFlagWordBreak = 16;
// Lines unused for this many frames are let go.
constexpr std::uint64_t kKeepFrames = 120;
// Laid-out lines kept at once, and the room each has for its words and
// letters; longer lines make their slot's room larger once.
constexpr std::size_t kLineSlots = 64;
constexpr std::size_t kLineRoom = 128;
// Text keys whose words are kept at once.
constexpr std::size_t kWordSlots = 64;
// Rendered when a size is first used, so that a score counting up finds
// every digit there: the printable ASCII letters.
constexpr char32_t kFirstReady = U' ', kLastReady = U'~';
// Sizes the player's own screens may ask for; others draw nothing.
constexpr int kSmallestSize = 1, kLargestSize = 256;
// Boxes and points further off than this draw nothing.
constexpr float kFarthest = 1.0e6f;
constexpr char32_t kUnreadable = U'?';

struct Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascender = 0, descender = 0, lineGap = 0; // font units
    bool ok = false;
};

struct Glyph {
    std::vector<std::uint8_t> coverage; // w × h, one byte a pixel
    int w = 0, h = 0;
    int x0 = 0, y0 = 0; // from the pen on the baseline to the top-left corner
    int index = 0;      // in the font
    float advance = 0;  // pixels
};

// One font at one size.
struct SizedFont {
    const Face* face = nullptr;
    float scale = 0; // pixels a font unit
    int ascent = 0, height = 0, lineSkip = 0;
    std::unordered_map<char32_t, Glyph> glyphs; // nodes stay put: laid-out lines point at them
};

struct PlacedGlyph {
    const Glyph* glyph;
    int x, y; // top-left corner from the block's top-left corner
};

struct Layout {
    std::vector<PlacedGlyph> glyphs;
    int w = 0, rows = 0, rowHeight = 0;
};

// A laid-out line and what it was laid out for; free when not `used`.
struct LineSlot {
    std::string text;
    int size = 0;
    bool bold = false;
    int wrap = 0;
    Layout layout;
    bool used = false;
    std::uint64_t lastFrame = 0; // the frame it was last drawn in
    std::uint64_t lastTurn = 0;  // and when, among all lines drawn
};

std::uint32_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 8) | b[at + 1];
}
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (Read16(b, at) << 16) | Read16(b, at + 2);
}
} // namespace

struct TextDrawer::Fonts {
    Face regular, bold;
    std::map<std::pair<bool, int>, std::unique_ptr<SizedFont>> sizes;
    std::vector<LineSlot> lines; // kLineSlots, made at open
    // A line's letters while it is laid out, kept for the next.
    std::vector<const Glyph*> letters;
    std::vector<char32_t> codes;
    std::vector<std::size_t> breaks;
    std::uint64_t frame = 0, turn = 0;
    std::size_t layoutsMade = 0, glyphsMade = 0;

    void makeRoom();
    SizedFont& sized(int size, bool heavy);
    const Glyph& glyph(SizedFont& font, char32_t c);
    LineSlot& slotFor(std::string_view text, int size, bool heavy, int wrap, bool& found);
    const Layout& layout(std::string_view text, int size, bool heavy, int wrap);
};

// The words of text keys, as drawn lately: each key in a slot with its
// words, the least recently used slot taken over for a new key.
struct TextDrawer::Words {
    struct Slot {
        std::string key, words;
        bool used = false;
        std::uint64_t lastTurn = 0;
    };
    std::vector<Slot> slots;
    std::uint64_t turn = 0;
    std::set<std::string, std::less<>> reported; // keys whose overlong words were told of
};

// [SECTION] Checking and cutting --------------------------------------------------------------
namespace {
// The table directory of the font at `start` lies inside the bytes, and so
// does every table it names: stb_truetype reads them without looking.
bool TablesInside(const std::vector<std::uint8_t>& b, std::size_t start, std::string& error) {
    if (b.size() < start + 12) {
        error = "too short for a TrueType font";
        return false;
    }
    const std::size_t tables = Read16(b, start + 4);
    if (b.size() < start + 12 + 16 * tables) {
        error = "its table directory runs past its end";
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = start + 12 + 16 * i;
        const std::uint64_t offset = Read32(b, entry + 8), length = Read32(b, entry + 12);
        if (offset + length > b.size()) {
            error = "a table runs past its end";
            return false;
        }
    }
    return true;
}

bool OpenFace(Face& face, std::vector<std::uint8_t> bytes, std::string& error) {
    face = Face{};
    face.bytes = std::move(bytes);
    const std::vector<std::uint8_t>& b = face.bytes;
    std::size_t start = 0;
    if (b.size() >= 16 && b[0] == 't' && b[1] == 't' && b[2] == 'c' && b[3] == 'f') {
        start = Read32(b, 12); // the first font of a collection
    }
    if (!TablesInside(b, start, error)) {
        return false;
    }
    if (stbtt_InitFont(&face.info, b.data(), static_cast<int>(start)) == 0) {
        error = "not a TrueType font stb_truetype reads";
        return false;
    }
    if (face.info.head == 0 || Read16(b, static_cast<std::size_t>(face.info.head) + 18) == 0 || face.info.hhea == 0) {
        error = "its header names no size for its letters";
        return false;
    }
    stbtt_GetFontVMetrics(&face.info, &face.ascender, &face.descender, &face.lineGap);
    face.ok = true;
    return true;
}

int CeilInt(double v) {
    return static_cast<int>(std::ceil(v - 1e-9));
}
} // namespace

bool CheckFont(const std::vector<std::uint8_t>& bytes, std::string& error) {
    Face face;
    return OpenFace(face, bytes, error);
}

std::string CutText(const std::string& words, std::size_t most) {
    if (words.size() <= most) {
        return words;
    }
    std::size_t end = most;
    // Back over continuation bytes (10xxxxxx) to the start of a character.
    while (end > 0 && (static_cast<unsigned char>(words[end]) & 0xC0) == 0x80) {
        --end;
    }
    return words.substr(0, end);
}

TextPoint PlaceText(int format, float x, float y, float boxWidth, float boxHeight, int w, int h) {
    double px = x, py = y;
    if (format & kFlagCentre) {
        px = x + (boxWidth - w) / 2.0;
    } else if (format & kFlagRight) {
        px = x + boxWidth - w;
    }
    if (format & kFlagMiddle) {
        py = y + (boxHeight - h) / 2.0;
    } else if (format & kFlagBottom) {
        py = y + boxHeight - h;
    }
    // Kept inside an int whatever the box: far off is far off.
    const auto whole = [](double v) { return static_cast<int>(std::clamp(std::floor(v + 0.5), -1.0e9, 1.0e9)); };
    return TextPoint{std::isnan(px) ? 0 : whole(px), std::isnan(py) ? 0 : whole(py)};
}

int TextPointSize(int format, float boxHeight) {
    if ((format & kFlagMiddle) && std::isfinite(boxHeight)) {
        return std::clamp(static_cast<int>(std::clamp(boxHeight, 0.0f, 1000.0f) * 0.7f), 8, 24);
    }
    return 18;
}

// [SECTION] Laying out lines ------------------------------------------------------------------
namespace {
// The next character of UTF-8 `s` from `at`, which moves past it; a byte
// that starts no well-formed character is read as '?' and passed alone.
char32_t NextCharacter(std::string_view s, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    int more = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        more = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, c = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return kUnreadable;
    }
    if (at + static_cast<std::size_t>(more) >= s.size()) {
        ++at;
        return kUnreadable;
    }
    for (int i = 1; i <= more; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kUnreadable;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kUnreadable;
    }
    at += static_cast<std::size_t>(more) + 1;
    return c;
}

} // namespace

SizedFont& TextDrawer::Fonts::sized(int size, bool heavy) {
    std::unique_ptr<SizedFont>& slot = sizes[{heavy, size}];
    if (!slot) {
        slot = std::make_unique<SizedFont>();
        slot->face = heavy && bold.ok ? &bold : &regular;
        const Face& f = *slot->face;
        slot->scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(size));
        slot->ascent = CeilInt(f.ascender * static_cast<double>(slot->scale));
        slot->height = CeilInt((f.ascender - f.descender) * static_cast<double>(slot->scale));
        slot->lineSkip = CeilInt((f.ascender - f.descender + f.lineGap) * static_cast<double>(slot->scale));
        slot->glyphs.reserve(2 * static_cast<std::size_t>(kLastReady - kFirstReady + 1));
        for (char32_t c = kFirstReady; c <= kLastReady; ++c) {
            glyph(*slot, c);
        }
    }
    return *slot;
}

// The slots and the scratch lists, with room for the lines the game draws.
void TextDrawer::Fonts::makeRoom() {
    lines.resize(kLineSlots);
    for (LineSlot& line : lines) {
        line.text.reserve(kLineRoom);
        line.layout.glyphs.reserve(kLineRoom);
    }
    letters.reserve(kMostTextBytes);
    codes.reserve(kMostTextBytes);
    breaks.reserve(kMostTextBytes);
}

const Glyph& TextDrawer::Fonts::glyph(SizedFont& font, char32_t c) {
    auto it = font.glyphs.find(c);
    if (it != font.glyphs.end()) {
        return it->second;
    }
    const stbtt_fontinfo* info = &font.face->info;
    Glyph g;
    g.index = stbtt_FindGlyphIndex(info, static_cast<int>(c));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, g.index, &advance, &bearing);
    g.advance = advance * font.scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, g.index, font.scale, font.scale, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) {
        g.w = x1 - x0, g.h = y1 - y0, g.x0 = x0, g.y0 = y0;
        g.coverage.assign(static_cast<std::size_t>(g.w) * g.h, 0);
        stbtt_MakeGlyphBitmap(info, g.coverage.data(), g.w, g.h, g.w, font.scale, font.scale, g.index);
    }
    ++glyphsMade;
    return font.glyphs.emplace(c, std::move(g)).first->second;
}

// The slot that holds the line, or the one to lay it out in: a free one, or
// else the one drawn least recently.
LineSlot& TextDrawer::Fonts::slotFor(std::string_view text, int size, bool heavy, int wrap, bool& found) {
    LineSlot* spare = nullptr;
    for (LineSlot& line : lines) {
        if (line.used && line.size == size && line.bold == heavy && line.wrap == wrap && line.text == text) {
            found = true;
            return line;
        }
        if (spare == nullptr || (spare->used && (!line.used || line.lastTurn < spare->lastTurn))) {
            spare = &line;
        }
    }
    found = false;
    return *spare;
}

// Lines break at the text's own line breaks and, with a wrap width above 0,
// before a word that would reach past it: at the last space or tab that
// still fits, which is dropped with any spaces after it; a word wider than
// the box alone breaks where it must. Every line starts at the block's left
// edge, and the block is its widest line wide.
const Layout& TextDrawer::Fonts::layout(std::string_view text, int size, bool heavy, int wrap) {
    bool found = false;
    LineSlot& slot = slotFor(text, size, heavy, wrap, found);
    slot.lastFrame = frame;
    slot.lastTurn = ++turn;
    if (found) {
        return slot.layout;
    }
    slot.used = true;
    slot.text.assign(text);
    slot.size = size;
    slot.bold = heavy;
    slot.wrap = wrap;
    SizedFont& font = sized(size, heavy);
    letters.clear();
    codes.clear();
    breaks.clear(); // where each paragraph ends
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCharacter(text, at);
        if (c == U'\n') {
            breaks.push_back(letters.size());
        } else if (c != U'\r') {
            letters.push_back(&glyph(font, c));
            codes.push_back(c);
        }
    }
    breaks.push_back(letters.size());
    const auto kern = [&](std::size_t i, std::size_t first) {
        return i == first
                   ? 0.0f
                   : stbtt_GetGlyphKernAdvance(&font.face->info, letters[i - 1]->index, letters[i]->index) * font.scale;
    };
    const auto spaceAt = [&](std::size_t i) { return codes[i] == U' ' || codes[i] == U'\t'; };

    Layout& out = slot.layout;
    out.glyphs.clear();
    out.w = 0;
    out.rows = 0;
    out.rowHeight = font.height;
    float widest = 0;
    // Letters [first, end) as the next row.
    const auto setDown = [&](std::size_t first, std::size_t end) {
        const int top = out.rows * font.lineSkip + font.ascent;
        float pen = 0;
        for (std::size_t i = first; i < end; ++i) {
            pen += kern(i, first);
            const Glyph& g = *letters[i];
            if (g.w > 0) {
                out.glyphs.push_back(PlacedGlyph{&g, static_cast<int>(std::floor(pen + 0.5f)) + g.x0, top + g.y0});
            }
            pen += g.advance;
        }
        widest = std::max(widest, pen);
        ++out.rows;
    };
    std::size_t start = 0;
    for (const std::size_t end : breaks) {
        while (wrap > 0 && start < end) {
            // The most letters from `start` whose advances fit the width, at least one.
            std::size_t fit = start;
            for (float pen = 0; fit < end; ++fit) {
                pen += kern(fit, start) + letters[fit]->advance;
                if (pen > static_cast<float>(wrap) && fit > start) {
                    break;
                }
            }
            if (fit == end) {
                break;
            }
            std::size_t cut = fit;
            while (cut > start && !spaceAt(cut)) {
                --cut;
            }
            if (cut == start) {
                setDown(start, fit); // no space to break at
                start = fit;
                continue;
            }
            setDown(start, cut);
            start = cut;
            while (start < end && spaceAt(start)) {
                ++start;
            }
        }
        setDown(start, end);
        start = end;
    }
    out.w = out.glyphs.empty() ? 0 : CeilInt(widest);
    ++layoutsMade;
    return out;
}

// [SECTION] Drawing ---------------------------------------------------------------------------
TextDrawer::TextDrawer(const StringTable& strings)
    : strings_(strings), fonts_(std::make_unique<Fonts>()), words_(std::make_unique<Words>()) {}

TextDrawer::~TextDrawer() = default;

bool TextDrawer::open(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold, std::string& error) {
    fonts_ = std::make_unique<Fonts>();
    std::string regularWhy, boldWhy;
    const bool hasRegular = !regular.empty() && OpenFace(fonts_->regular, std::move(regular), regularWhy);
    const bool hasBold = !bold.empty() && OpenFace(fonts_->bold, std::move(bold), boldWhy);
    if (!hasRegular && hasBold) {
        std::swap(fonts_->regular, fonts_->bold);
        // stb_truetype's record points into the bytes, which moved with it.
        fonts_->bold = Face{};
    }
    if (!fonts_->regular.ok) {
        error = !regularWhy.empty() ? "the font cannot be read: " + regularWhy
                : !boldWhy.empty()  ? "the bold font cannot be read: " + boldWhy
                                    : "no font to draw text with (--font FILE names one)";
        return false;
    }
    fonts_->makeRoom();
    if (words_->slots.empty()) {
        words_->slots.resize(kWordSlots);
        for (Words::Slot& slot : words_->slots) {
            slot.key.reserve(kLineRoom);
            slot.words.reserve(kLineRoom);
        }
    }
    return true;
}

bool TextDrawer::isOpen() const {
    return fonts_->regular.ok;
}

const std::string& TextDrawer::words(std::string_view key) {
    Words& w = *words_;
    if (w.slots.empty()) {
        w.slots.resize(kWordSlots); // a drawer that never opened a font still tells words
    }
    Words::Slot* slot = nullptr;
    for (Words::Slot& s : w.slots) {
        if (s.used && s.key == key) {
            s.lastTurn = ++w.turn;
            return s.words;
        }
        if (slot == nullptr || (slot->used && (!s.used || s.lastTurn < slot->lastTurn))) {
            slot = &s;
        }
    }
    slot->used = true;
    slot->lastTurn = ++w.turn;
    slot->key.assign(key);
    FormatTextKeyInto(key, strings_, slot->words);
    if (std::string& text = slot->words; text.size() > kMostTextBytes) {
        if (report && w.reported.insert(slot->key).second) {
            const std::string& k = slot->key;
            report(k.size() > 60 ? CutText(k, 60) + "..." : k, "its words are " + std::to_string(text.size()) +
                                                                   " bytes long; drawn cut to the first " +
                                                                   std::to_string(kMostTextBytes));
        }
        text.resize(CutText(text, kMostTextBytes).size());
    }
    return slot->words;
}

void TextDrawer::draw(Raster& raster, const std::string& key, float x, float y, float width, float height, int format,
                      std::uint32_t colour) {
    for (const float v : {x, y, width, height}) {
        if (!(std::fabs(v) < kFarthest)) {
            return;
        }
    }
    if (!isOpen() || (colour >> 24) == 0) {
        return;
    }
    const std::string& text = words(key);
    const bool centred = (format & kFlagCentre) != 0;
    // Several lines only when the format asks for word breaks or the text has
    // line breaks of its own (a wrap width of 0 breaks at those alone); -1 is
    // one line.
    const int wrap = (format & kFlagWordBreak) ? std::max(1, static_cast<int>(width))
                                               : (text.find('\n') != std::string::npos ? 0 : -1);
    const Layout& l = fonts_->layout(text, TextPointSize(format, height), centred, wrap);
    if (l.glyphs.empty()) {
        return;
    }
    const TextPoint at = PlaceText(format, x, y, width, height, l.w, l.rows * l.rowHeight);
    const ClipRect box{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                       static_cast<int>(std::ceil(x + width)), static_cast<int>(std::ceil(y + height))};
    for (const PlacedGlyph& g : l.glyphs) {
        raster.drawMask(g.glyph->coverage.data(), g.glyph->w, g.glyph->h, g.glyph->w, at.x + g.x, at.y + g.y, colour,
                        box);
    }
}

void TextDrawer::drawCentred(Raster& raster, const std::string& text, int cx, int y, int pointSize, bool bold,
                             std::uint32_t colour) {
    if (!isOpen() || pointSize < kSmallestSize || pointSize > kLargestSize || (colour >> 24) == 0 ||
        !(std::fabs(static_cast<float>(cx)) < kFarthest) || !(std::fabs(static_cast<float>(y)) < kFarthest)) {
        return;
    }
    const Layout& l = fonts_->layout(text, pointSize, bold, -1);
    const ClipRect box{0, 0, kScreenWidth, kScreenHeight};
    for (const PlacedGlyph& g : l.glyphs) {
        raster.drawMask(g.glyph->coverage.data(), g.glyph->w, g.glyph->h, g.glyph->w, cx - l.w / 2 + g.x, y + g.y,
                        colour, box);
    }
}

void TextDrawer::endFrame() {
    ++fonts_->frame;
    for (LineSlot& line : fonts_->lines) {
        if (line.used && fonts_->frame - line.lastFrame > kKeepFrames) {
            line.used = false;
        }
    }
}

std::size_t TextDrawer::cachedLines() const {
    return static_cast<std::size_t>(
        std::count_if(fonts_->lines.begin(), fonts_->lines.end(), [](const LineSlot& l) { return l.used; }));
}

std::size_t TextDrawer::linesLaidOut() const {
    return fonts_->layoutsMade;
}

std::size_t TextDrawer::glyphsRendered() const {
    return fonts_->glyphsMade;
}
