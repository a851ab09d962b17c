// DDS files as other tools write them: ImageMagick's DXT1, DXT5 and
// uncompressed 24- and 32-bit files, and DXT3 blocks from libsquish behind a
// header of our own, each decoded and compared pixel by pixel with the
// picture it was made from, within what the codec can keep.
#include <gtest/gtest.h>

#include <squish.h>

#include <cmath>
#include <cstring>

#include "media/dds.h"
#include "media/images.h"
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

// A DDS file with our own header around libsquish's blocks.
std::vector<std::uint8_t> SquishFile(const RgbaImage& img, int flags, const char* fourCc) {
    // DXT1 takes 8 bytes a block and DXT3 16, so the 128 blocks of a 64 × 32 picture need 1024 or
    // 2048 bytes.
    const int size = squish::GetStorageRequirements(img.width, img.height, flags);
    // The blocks start at 128, after 4 bytes of magic and a 124-byte header. Header fields not set
    // below stay zero.
    std::vector<std::uint8_t> file(128 + static_cast<std::size_t>(size), 0);
    std::memcpy(file.data(), "DDS ", 4);
    Put32(file, 4, 124);
    // Marks the caps, height, width and pixel format fields as present.
    Put32(file, 8, 0x1007);
    Put32(file, 12, static_cast<std::uint32_t>(img.height));
    Put32(file, 16, static_cast<std::uint32_t>(img.width));
    Put32(file, 76, 32);
    // Says that the pixel format is given by the four-character code written next.
    Put32(file, 80, 0x4);
    std::memcpy(file.data() + 84, fourCc, 4);
    // The flags must be those the storage was measured with, as they decide how many bytes are
    // written, and fourCc must name the same format.
    squish::CompressImage(img.pixels.data(), img.width, img.height, file.data() + 128, flags);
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
    // Decoded from memory, without a file or ImageMagick, so this test runs on machines that lack
    // the tool.
    ASSERT_TRUE(DecodeDds(SquishFile(source, squish::kDxt3, "DXT3"), decoded, error)) << error;
    const Difference d = Compare(source, decoded);
    EXPECT_LE(d.maxAlpha, 9); // 255 / 15 / 2, rounded up
    EXPECT_LE(d.maxColour, 40);
}

TEST(DdsFiles, DamagedFilesAreRefusedWithAReason) {
    // A well-formed file of 128 + 1024 bytes. Each case below spoils one thing in a copy of it, so
    // the reason given can only come from that.
    const std::vector<std::uint8_t> good = SquishFile(Source(false), squish::kDxt1, "DXT1");
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Takes away exactly the last DXT1 block.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 8);
    std::vector<std::uint8_t> notDds = good;
    notDds[0] = 'X';
    std::vector<std::uint8_t> huge = good;
    // Offset 16 is the width. With this value the blocks would be far too few as well, so the
    // expected reason also requires the size to be checked before the amount of data.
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
        // Only part of the message is compared, so its wording can grow around the reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
