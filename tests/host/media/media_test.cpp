// Media paths from the game are found in the media folder whatever their
// slashes and letter case, and can never reach outside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "media/images.h"
#include "media/media.h"
#include "media/png_encode.h"
#include "support.h"

// "Media" and "media" at the front are dropped, either slash separates, and "." and doubled
// slashes vanish, so "Media\.\Heart.dds" gives just Heart.dds. Paths that climb out with "..",
// start at a root or a drive, or name no file are refused, which is nullopt and not an empty list.
TEST(MediaPaths, RelativePathsSplitIntoPartsBelowTheMediaFolder) {
    using Parts = std::vector<std::string>;
    struct Case {
        const char* path;
        std::optional<Parts> parts;
    } const cases[] = {
        {"Media\\KV_Tobrin.dds", Parts{"KV_Tobrin.dds"}},
        {"Media/Game_Over.mp3", Parts{"Game_Over.mp3"}},
        {"media\\sub\\x.wav", Parts{"sub", "x.wav"}},
        {"Heart.dds", Parts{"Heart.dds"}},
        {"Media\\.\\Heart.dds", Parts{"Heart.dds"}},
        {"Media\\\\Heart.dds", Parts{"Heart.dds"}},
        {"Media\\..\\secret.txt", std::nullopt},
        {"Media/sub/../../x", std::nullopt},
        {"..", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\Media\\x.dds", std::nullopt},
        {"C:\\Media\\x.dds", std::nullopt},
        {"Media\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaPathParts(c.path), c.parts) << "path \"" << c.path << "\"";
    }
}

// Names on disk and names asked for differ in case both ways, in the extension and in a folder on
// the way. The answer is spelled as the disk spells it, since on a case-sensitive file system only
// that spelling opens the file.
TEST(MediaPaths, NamesMatchWithoutRegardToLetterCase) {
    const std::string dir = FreshFolder("media-case");
    WriteText(dir + "/kv_tobrin.DDS", "x");
    std::filesystem::create_directories(dir + "/Sounds");
    WriteText(dir + "/Sounds/Jump.wav", "x");
    MediaFolder media;
    std::string error;
    ASSERT_TRUE(media.open(dir, error)) << error;
    EXPECT_EQ(media.find("Media\\KV_Tobrin.dds"), dir + "/kv_tobrin.DDS");
    EXPECT_EQ(media.find("Media/sounds/JUMP.WAV"), dir + "/Sounds/Jump.wav");
    EXPECT_FALSE(media.find("Media\\Sounds").has_value()); // a folder is not a file
    EXPECT_FALSE(media.find("Media\\Missing.dds").has_value());
}

// secret.dds really exists beside the folder, so no answer below means that the path was refused,
// not that nothing was there. It is tried by climbing out, through a link and by its absolute
// path.
TEST(MediaPaths, NothingOutsideTheFolderIsReachable) {
    const std::string root = FreshFolder("media-escape");
    const std::string dir = root + "/Media";
    std::filesystem::create_directories(dir);
    WriteText(root + "/secret.dds", "x");
    // Link.dds is itself an entry of the media folder with an ordinary name, so only a look at
    // where the link leads can refuse it.
    ASSERT_EQ(symlink((root + "/secret.dds").c_str(), (dir + "/Link.dds").c_str()), 0);
    MediaFolder media;
    std::string error;
    ASSERT_TRUE(media.open(dir, error)) << error;
    EXPECT_FALSE(media.find("Media\\..\\secret.dds").has_value());
    EXPECT_FALSE(media.find("Media\\Link.dds").has_value());
    EXPECT_FALSE(media.find(root + "/secret.dds").has_value());
}

TEST(MediaPaths, AFolderThatIsNotThereIsRefusedWithAReason) {
    MediaFolder media;
    std::string error;
    EXPECT_FALSE(media.open(FreshFolder("media-none") + "/absent", error));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    EXPECT_FALSE(media.find("Media\\Heart.dds").has_value());
}

TEST(MediaArt, APngWithTheSameNameStandsInForAMissingDds) {
    const std::string dir = FreshFolder("media-png");
    RgbaImage pink(24, 24);
    for (int i = 0; i < 24 * 24; ++i) {
        pink.pixels[i * 4 + 0] = 250, pink.pixels[i * 4 + 1] = 10, pink.pixels[i * 4 + 2] = 200;
        pink.pixels[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(WritePng(pink, dir + "/heart.PNG", error)) << error;
    WriteText(dir + "/Broken.dds", "not a dds");
    MediaFolder media;
    ASSERT_TRUE(media.open(dir, error)) << error;
    const GridRequest heart{24, 24, 12, 12, 0, 0, 1, 1, 1, 1};

    const Art fromPng = LoadArt(media, "Media\\Heart.dds", heart);
    EXPECT_EQ(fromPng.source, ArtSource::Picture);
    ASSERT_EQ(fromPng.image.width, 24);
    EXPECT_TRUE(Near(At(fromPng.image, 5, 5), 0xFA0AC8, 0));

    const Art broken = LoadArt(media, "Media\\Broken.dds", heart);
    EXPECT_EQ(broken.source, ArtSource::StandIn);
    EXPECT_NE(broken.problem.find("not a DDS file"), std::string::npos) << broken.problem;

    const Art missing = LoadArt(media, "Media\\Nowhere.dds", heart);
    EXPECT_EQ(missing.source, ArtSource::StandIn);
    EXPECT_TRUE(missing.problem.empty());
}

namespace {
// The first bytes of a PNG or a DXT1 DDS that claim a size, and nothing after.
void WriteLyingPng(const std::string& file, std::uint32_t w, std::uint32_t h) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length 8 is passed because the text starts with zero bytes, at which a plain C string
    // would end. The chunk announces 13 bytes: 4 of width, 4 of height and the 5 added last. With
    // no check word and no pixel data the file is 29 bytes long, whatever size it claims.
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (const std::uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            b += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    b += std::string("\x08\x06\0\0\0", 5);
    WriteText(file, b);
}

// The 128 bytes are 4 of magic and a header of 124, with no blocks after them. Numbers are
// little-endian, unlike the PNG's, and the height at 12 comes before the width at 16.
void WriteLyingDds(const std::string& file, std::uint32_t w, std::uint32_t h) {
    std::string b(128, '\0');
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    b.replace(0, 4, "DDS ");
    put(4, 124);
    put(12, h);
    put(16, w);
    put(80, 0x4); // a FourCC follows
    b.replace(84, 4, "DXT1");
    WriteText(file, b);
}

RgbaImage Blue(int w, int h) {
    RgbaImage img(w, h);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i + 2] = img.pixels[i + 3] = 255;
    }
    return img;
}
} // namespace

TEST(MediaArt, PicturesAreHeldToTheirCapBudgetAndGridFromTheirHeaderAlone) {
    const std::string dir = FreshFolder("media-bounds");
    const std::string outside = FreshFolder("media-bounds-outside");
    std::string error;
    WriteLyingPng(dir + "/Liar.png", 20000, 20000); // 1.6 GB decoded, if it were believed
    WriteLyingDds(dir + "/Giant.dds", 16384, 16384);
    WriteLyingDds(dir + "/Both.dds", 9000, 9000);
    ASSERT_TRUE(WritePng(Blue(64, 64), dir + "/Both.png", error)) << error;
    ASSERT_TRUE(WritePng(Blue(64, 64), dir + "/Heart.png", error)) << error;
    ASSERT_TRUE(WritePng(Blue(4, 4), dir + "/Tiny.png", error)) << error;
    std::filesystem::create_directory(dir + "/Folder.dds");
    // A pipe with no writer blocks whoever opens it for reading in the ordinary way, so the test
    // would hang if the loader opened a file before looking at what it is.
    ASSERT_EQ(mkfifo((dir + "/Pipe.dds").c_str(), 0600), 0);
    WriteText(outside + "/secret.dds", "DDS ");
    std::filesystem::create_symlink(outside + "/secret.dds", dir + "/Away.dds");
    MediaFolder media;
    ASSERT_TRUE(media.open(dir, error)) << error;

    const GridRequest whole{-1, -1, 0, 0, 0, 0, 1, 1, 1, 1};
    // The first two numbers are a frame's size, the last two the counts of frames. Tiny.png is 4 ×
    // 4: split 8 by 8, a frame would be half a pixel wide, so it is refused. Split 2 by 2, a frame
    // is 2 pixels wide: usable, but short of the 32 × 32 asked for, so it is drawn with a problem
    // noted.
    const GridRequest eightByEight{16, 16, 0, 0, 0, 0, 1, 1, 8, 8};
    const GridRequest twoByTwo{16, 16, 0, 0, 0, 0, 1, 1, 2, 2};
    // 64 × 64 × 4 is 16384 bytes, the 16 KB of the message. A budget one byte smaller refuses the
    // picture and keeps its bytes; one ten bytes larger ends at 10.
    const std::size_t heart = 64 * 64 * 4;
    struct Case {
        const char* path;
        GridRequest grid;
        std::size_t budget; // left before
        ArtSource source;
        const char* says; // in the problem; "" for none
        std::size_t left; // after
    } const cases[] = {
        {"Media\\Liar.dds", whole, kArtBudgetBytes, ArtSource::StandIn,
         "Liar.png: 20000 × 20000 pixels is more than a picture may have", kArtBudgetBytes},
        {"Media\\Giant.dds", whole, kArtBudgetBytes, ArtSource::StandIn, "16384 × 16384 pixels is more than",
         kArtBudgetBytes},
        // A DDS refused gives way to its PNG, and says why.
        {"Media\\Both.dds", whole, kArtBudgetBytes, ArtSource::Picture, "Both.dds: 9000 × 9000 pixels",
         kArtBudgetBytes - heart},
        {"Media\\Heart.dds", whole, heart - 1, ArtSource::StandIn,
         "64 × 64 pixels would take 16 KB decoded, more than the", heart - 1},
        {"Media\\Heart.dds", whole, heart + 10, ArtSource::Picture, "", 10},
        {"Media\\Tiny.dds", eightByEight, kArtBudgetBytes, ArtSource::StandIn,
         "4 × 4 pixels is too small for its grid of 8 × 8 frames", kArtBudgetBytes},
        {"Media\\Tiny.dds", twoByTwo, kArtBudgetBytes, ArtSource::Picture,
         "4 × 4 pixels is smaller than its grid of 2 × 2 frames of 16 × 16 asks for (32 × 32)",
         kArtBudgetBytes - 4 * 4 * 4},
        {"Media\\Folder.dds", whole, kArtBudgetBytes, ArtSource::StandIn, "Folder.dds: it is a folder",
         kArtBudgetBytes},
        {"Media\\Pipe.dds", whole, kArtBudgetBytes, ArtSource::StandIn, "Pipe.dds: it is a pipe", kArtBudgetBytes},
        {"Media\\Away.dds", whole, kArtBudgetBytes, ArtSource::StandIn, "Away.dds: it is a link that leads out",
         kArtBudgetBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ArtBudget budget{c.budget};
        const Art art = LoadArt(media, c.path, c.grid, &budget);
        EXPECT_EQ(art.source, c.source);
        // An empty text is found in any string, so "" needs its own check that no problem was set.
        // A picture that is used may have a problem too, as Both.dds does.
        if (*c.says == '\0') {
            EXPECT_TRUE(art.problem.empty()) << art.problem;
        } else {
            EXPECT_NE(art.problem.find(c.says), std::string::npos) << art.problem;
        }
        EXPECT_EQ(budget.left, c.left);
        // A run that draws nothing makes the same choice from the headers.
        ArtBudget sized{c.budget};
        int w = 0, h = 0;
        ArtSize(media, c.path, c.grid, sized, w, h);
        EXPECT_EQ(w, art.image.width);
        EXPECT_EQ(h, art.image.height);
        EXPECT_EQ(sized.left, c.left);
    }
}

namespace {
// A pack held in memory, as a zip pack's entries are read.
class MemoryPack final : public MediaPack {
public:
    std::map<std::string, std::vector<std::uint8_t>> entries;
    std::optional<std::string> find(const std::string& lowerPath) const override {
        return entries.count(lowerPath) != 0 ? std::optional<std::string>(lowerPath) : std::nullopt;
    }
    // The entry has to come from find, as at() throws for an unknown name. At most `most` bytes
    // are handed out and the answer is still true, so a caller may ask for a header alone: with
    // most 24 and 1000 bytes held, out gets 24.
    bool read(const std::string& entry, std::size_t most, std::vector<std::uint8_t>& out, std::string&) const override {
        const std::vector<std::uint8_t>& bytes = entries.at(entry);
        out.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(most, bytes.size())));
        return true;
    }
};
} // namespace

TEST(MediaArt, APacksPicturesAreSizedWithoutDrawingAsTheyAreLoaded) {
    auto pack = std::make_shared<MemoryPack>();
    std::string error;
    ASSERT_TRUE(EncodePng(Blue(40, 30), pack->entries["heart.png"], error)) << error;
    MediaFolder media;
    media.openPack(pack, "pack.zip");
    const GridRequest whole{-1, -1, 0, 0, 0, 0, 1, 1, 1, 1};
    // Both budgets start from the same default, so comparing their remainders shows that sizing
    // costs what loading does without naming the cost here.
    ArtBudget loaded, sized;
    const Art art = LoadArt(media, "Media\\Heart.dds", whole, &loaded);
    EXPECT_EQ(art.source, ArtSource::Picture);
    int w = 0, h = 0;
    ArtSize(media, "Media\\Heart.dds", whole, sized, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(art.image.width, 40);
    EXPECT_EQ(sized.left, loaded.left);
}
