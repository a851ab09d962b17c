// DDS files as other tools write them: ImageMagick's DXT1, DXT5 and
// uncompressed 24- and 32-bit files, and DXT1 and DXT3 blocks from stb_dxt
// behind a header of our own, each decoded and compared pixel by pixel with
// the picture it was made from, within what the codec can keep.
#include <gtest/gtest.h>

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include <stb_dxt.h>

#include <array>
#include <cmath>
#include <cstring>

#include "media/dds.h"
#include "media/images.h"
#include "media/picture_decode.h"
#include "support.h"

namespace {
// Smooth gradients, a hard edge and an alpha ramp: what sprites hold.
RgbaImage Source(bool withAlpha) {
    // Both sides are multiples of 4, so the picture divides into whole 4 × 4 blocks.
    RgbaImage img(64, 32);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.at(x, y);
            // The largest values, 63 × 4 = 252 and 31 × 8 = 248, still fit in a byte.
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 8);
            // The edge falls between two blocks, as 32 is a multiple of 4, so no block has to hold
            // both blues.
            p[2] = x < 32 ? 200 : 40;
            // The ramp reaches 255 at x + y = 85 and would go on to 282 in the far corner, hence
            // the cap.
            p[3] = withAlpha ? static_cast<std::uint8_t>(std::min(255, (x + y) * 3)) : 255;
        }
    }
    return img;
}

// The largest error in one channel catches a single bad pixel; the mean catches a slight shift of
// the whole picture that stays under that limit.
struct Difference {
    int maxColour = 0, maxAlpha = 0;
    double meanColour = 0;
};

// Walks the size of a and reads b at the same places, so b must be at least as large.
Difference Compare(const RgbaImage& a, const RgbaImage& b) {
    Difference d;
    double sum = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int e = std::abs(a.at(x, y)[c] - b.at(x, y)[c]);
                d.maxColour = std::max(d.maxColour, e);
                sum += e;
            }
            d.maxAlpha = std::max(d.maxAlpha, std::abs(a.at(x, y)[3] - b.at(x, y)[3]));
        }
    }
    // The mean is over channels, not pixels: three samples for each pixel.
    d.meanColour = sum / (a.width * a.height * 3.0);
    return d;
}

// Writes v lowest byte first, as DDS headers store numbers, whatever the byte order of the
// machine. The four bytes from at on must already exist.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A DDS header for a picture of w × h pixels with the given pixel format
// flags (0x4: a FourCC follows; 0x40: RGB masks; 0x1: an alpha mask), and
// room for `data` bytes after it.
std::vector<std::uint8_t> DdsHeader(int w, int h, std::uint32_t formatFlags, std::size_t data) {
    std::vector<std::uint8_t> file(128 + data, 0);
    std::memcpy(file.data(), "DDS ", 4);
    Put32(file, 4, 124);
    Put32(file, 8, 0x1007);
    Put32(file, 12, static_cast<std::uint32_t>(h));
    Put32(file, 16, static_cast<std::uint32_t>(w));
    Put32(file, 76, 32);
    Put32(file, 80, formatFlags);
    return file;
}

// A DDS file with our own header around stb_dxt's blocks of a picture whose
// sides are multiples of 4. stb_dxt writes DXT1 and DXT5; a DXT3 block is
// its DXT5 block's colours after 4 bits of alpha a pixel.
std::vector<std::uint8_t> DxtFile(const RgbaImage& img, const char* fourCc) {
    const bool dxt1 = std::strcmp(fourCc, "DXT1") == 0, dxt3 = std::strcmp(fourCc, "DXT3") == 0;
    const std::size_t blockBytes = dxt1 ? 8 : 16;
    std::vector<std::uint8_t> file =
        DdsHeader(img.width, img.height, 0x4, static_cast<std::size_t>(img.width / 4 * img.height / 4) * blockBytes);
    std::memcpy(file.data() + 84, fourCc, 4);
    std::uint8_t* block = file.data() + 128;
    for (int by = 0; by < img.height; by += 4) {
        for (int bx = 0; bx < img.width; bx += 4, block += blockBytes) {
            std::uint8_t pixels[64];
            for (int i = 0; i < 16; ++i) {
                std::memcpy(pixels + 4 * i, img.at(bx + i % 4, by + i / 4), 4);
            }
            stb_compress_dxt_block(block, pixels, dxt1 ? 0 : 1, STB_DXT_HIGHQUAL);
            if (dxt3) {
                for (int i = 0; i < 16; ++i) {
                    const int nibble = (pixels[4 * i + 3] * 15 + 127) / 255;
                    block[i / 2] = static_cast<std::uint8_t>(i % 2 == 0 ? nibble : block[i / 2] | nibble << 4);
                }
            }
        }
    }
    return file;
}

// One way of having ImageMagick write a file, with the largest errors allowed in what comes back.
struct ToolCase {
    const char* name;
    const char* options; // what ImageMagick is told
    bool alpha;
    int maxColour;     // per channel, anywhere
    double meanColour; // per channel, on average
    int maxAlpha;
};

// The block formats lose colour, so they get some room. The uncompressed ones must come back
// exactly, and a picture without transparency must stay fully opaque in every format.
const ToolCase kToolCases[] = {
    {"DXT1", "-define dds:compression=dxt1", false, 40, 6.0, 0},
    {"DXT5", "-alpha set -define dds:compression=dxt5", true, 40, 6.0, 8},
    {"uncompressed 24-bit", "-define dds:compression=none", false, 0, 0.0, 0},
    {"uncompressed 32-bit", "-alpha set -define dds:compression=none", true, 0, 0.0, 0},
};
} // namespace

TEST(DdsFiles, FilesWrittenByImageMagickDecodeToTheirSourceWithinTheCodecsTolerance) {
    if (!HaveTool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string dir = FreshFolder("dds");
    for (const ToolCase& c : kToolCases) {
        SCOPED_TRACE(c.name);
        const RgbaImage source = Source(c.alpha);
        const std::string png = dir + "/source.png", dds = dir + "/out.dds";
        std::string error, output;
        ASSERT_TRUE(WritePng(source, png, error)) << error;
        // Each case writes over the same two files. A failed conversion ends the test, so a file
        // left by the case before is never decoded in its place.
        ASSERT_EQ(
            RunCommand("convert " + Quote(png) + " " + c.options + " -define dds:mipmaps=0 " + Quote(dds), &output), 0)
            << output;
        RgbaImage decoded;
        ASSERT_TRUE(ReadDdsFile(dds, decoded, error)) << error;
        // Compare reads the decoded picture at the source's coordinates, so the sizes have to
        // agree first.
        ASSERT_EQ(decoded.width, source.width);
        ASSERT_EQ(decoded.height, source.height);
        const Difference d = Compare(source, decoded);
        EXPECT_LE(d.maxColour, c.maxColour);
        EXPECT_LE(d.meanColour, c.meanColour);
        EXPECT_LE(d.maxAlpha, c.maxAlpha);
    }
}

TEST(DdsFiles, Dxt3KeepsFourBitsOfAlpha) {
    const RgbaImage source = Source(true);
    RgbaImage decoded;
    std::string error;
    ASSERT_TRUE(DecodeDds(DxtFile(source, "DXT3"), decoded, error)) << error;
    const Difference d = Compare(source, decoded);
    EXPECT_LE(d.maxAlpha, 9); // 255 / 15 / 2, rounded up
    EXPECT_LE(d.maxColour, 40);
}

TEST(DdsFiles, DamagedFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = DxtFile(Source(false), "DXT1");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 8);
    std::vector<std::uint8_t> notDds = good;
    notDds[0] = 'X';
    std::vector<std::uint8_t> huge = good;
    Put32(huge, 16, 1u << 30);
    std::vector<std::uint8_t> dxt2 = good;
    std::memcpy(dxt2.data() + 84, "DXT2", 4);
    const Case cases[] = {
        {"blocks cut short", truncated, "truncated"},
        {"no DDS magic", notDds, "not a DDS file"},
        {"an absurd width", huge, "size out of range"},
        {"an unknown compression", dxt2, "unsupported"},
        {"only a header's worth", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), "not a DDS file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage out;
        std::string error;
        EXPECT_FALSE(DecodeDds(c.bytes, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

namespace {
struct MaskCase {
    const char* name;
    std::uint32_t bits, formatFlags;
    std::uint32_t red, green, blue, alpha;
    std::vector<std::uint8_t> pixel; // one pixel's bytes as the file holds them
    std::array<int, 4> expected;
};

// Each channel is its masked bits scaled to 0..255 and rounded:
// (value × 255 + max / 2) / max.
const MaskCase kMaskCases[] = {
    {"24-bit BGR", 24, 0x40, 0xFF0000, 0xFF00, 0xFF, 0, {0x30, 0x20, 0x10}, {0x10, 0x20, 0x30, 255}},
    {"32-bit BGRA", 32, 0x41, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {0x30, 0x20, 0x10, 0x80}, {0x10, 0x20, 0x30, 0x80}},
    {"32-bit RGBA", 32, 0x41, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, {0x10, 0x20, 0x30, 0x80}, {0x10, 0x20, 0x30, 0x80}},
    {"an alpha mask without the alpha flag: opaque",
     32,
     0x40,
     0xFF0000,
     0xFF00,
     0xFF,
     0xFF000000,
     {0x30, 0x20, 0x10, 0x00},
     {0x10, 0x20, 0x30, 255}},
    // Red 1023 → 255, green 512 → 131071 / 1023 = 128, alpha 1 → 256 / 3 = 85.
    {"10-bit colours and 2-bit alpha",
     32,
     0x41,
     0x3FF00000,
     0xFFC00,
     0x3FF,
     0xC0000000,
     {0x00, 0x00, 0xF8, 0x7F},
     {255, 128, 0, 85}},
    // 0x8410: red 16 → 4095 / 31 = 132, green 32 → 8191 / 63 = 130, blue 16 → 132.
    {"5-, 6- and 5-bit colours", 32, 0x40, 0xF800, 0x7E0, 0x1F, 0, {0x10, 0x84, 0x00, 0x00}, {132, 130, 132, 255}},
    // Computed wide enough for a mask over all 32 bits.
    {"a mask over the whole word", 32, 0x40, 0xFFFFFFFF, 0, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {255, 0, 0, 255}},
    {"a colour without a mask: 0", 24, 0x40, 0xFF0000, 0, 0, 0, {0x30, 0x20, 0x10}, {0x10, 0, 0, 255}},
};
} // namespace

TEST(DdsFiles, UncompressedPixelsAreTakenApartByTheirMasks) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = DdsHeader(1, 1, c.formatFlags, c.pixel.size());
        Put32(file, 88, c.bits);
        Put32(file, 92, c.red);
        Put32(file, 96, c.green);
        Put32(file, 100, c.blue);
        Put32(file, 104, c.alpha);
        std::copy(c.pixel.begin(), c.pixel.end(), file.begin() + 128);
        RgbaImage out;
        std::string error;
        ASSERT_TRUE(DecodeDds(file, out, error)) << error;
        EXPECT_EQ((std::array<int, 4>{out.pixels[0], out.pixels[1], out.pixels[2], out.pixels[3]}), c.expected);
    }
}

TEST(DdsFiles, TheLastBlocksAreCutToThePicturesSize) {
    // 5 × 3 pixels in two DXT1 blocks: solid red (0xF800), then solid blue (0x001F).
    std::vector<std::uint8_t> file = DdsHeader(5, 3, 0x4, 16);
    std::memcpy(file.data() + 84, "DXT1", 4);
    const std::uint8_t blocks[16] = {0x00, 0xF8, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0, 0, 0, 0, 0, 0};
    std::memcpy(file.data() + 128, blocks, 16);
    RgbaImage out;
    std::string error;
    ASSERT_TRUE(DecodeDds(file, out, error)) << error;
    ASSERT_EQ(out.width, 5);
    ASSERT_EQ(out.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_TRUE(Near(At(out, x, y), x < 4 ? 0xFF0000 : 0x0000FF, 0)) << x << ", " << y;
        }
    }
    file.pop_back();
    EXPECT_FALSE(DecodeDds(file, out, error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST(DdsFiles, AFileCutShortAnywhereIsRefusedWithoutReadingPastItsEnd) {
    std::vector<std::uint8_t> dxt5 = DdsHeader(4, 4, 0x4, 16);
    std::memcpy(dxt5.data() + 84, "DXT5", 4);
    std::vector<std::uint8_t> masked = DdsHeader(2, 2, 0x41, 16);
    Put32(masked, 88, 32);
    Put32(masked, 104, 0xFF000000);
    for (const auto* file : {&dxt5, &masked}) {
        // Each cut in a buffer of its own length, so that a read past the end
        // is one the address sanitizer sees.
        for (std::size_t length = 0; length < file->size(); ++length) {
            SCOPED_TRACE(length);
            const std::vector<std::uint8_t> cut(file->begin(), file->begin() + static_cast<std::ptrdiff_t>(length));
            RgbaImage out;
            std::string error;
            EXPECT_FALSE(DecodePicture(cut, out, error));
            EXPECT_FALSE(error.empty());
        }
    }
}
