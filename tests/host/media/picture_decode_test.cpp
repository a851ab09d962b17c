// PNG files through the decoder every host shares: each colour type and bit
// depth as ImageMagick reads it, damaged and cut-short files refused with a
// reason and never read past their end, a file that unpacks to more than
// its size holds refused; and pictures written back as PNG.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstring>
#include <filesystem>

#include "media/images.h"
#include "media/picture_decode.h"
#include "media/png_encode.h"
#include "support.h"

namespace {
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Colour ramps, a soft alpha and a clear corner.
RgbaImage Ramp(int w, int h) {
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>((x ^ y) * 8);
            p[3] = x + y < 6 ? 0 : static_cast<std::uint8_t>(128 + x * 127 / (w - 1));
        }
    }
    return img;
}

void Put(std::vector<std::uint8_t>& png, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// A PNG of `w` × `h` RGBA pixels whose one IDAT chunk holds `idat` (the
// decoder checks no CRC, so they are left 0).
std::vector<std::uint8_t> PngAround(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& idat) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
        Put(png, static_cast<std::uint32_t>(data.size()));
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        Put(png, 0);
    };
    std::vector<std::uint8_t> header;
    for (const std::uint32_t v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, not interlaced
    chunk("IHDR", header);
    chunk("IDAT", idat);
    chunk("IEND", {});
    return png;
}

std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw) {
    int size = 0;
    unsigned char* packed =
        stbi_zlib_compress(const_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size()), &size, 8);
    std::vector<std::uint8_t> out(packed, packed + size);
    STBIW_FREE(packed);
    return out;
}

struct Kind {
    const char* name;
    const char* options; // what ImageMagick is told
    int tolerance;       // 16-bit channels: we keep the high byte, ImageMagick rounds
};

const Kind kKinds[] = {
    {"RGBA, 8 bits", "-depth 8 PNG32:", 0},
    {"RGB, 8 bits", "-alpha off -depth 8 PNG24:", 0},
    {"RGBA, 16 bits", "PNG64:", 1},
    {"grey, 8 bits", "-alpha off -colorspace Gray -depth 8 -define png:color-type=0 ", 0},
    {"grey, 16 bits", "-alpha off -colorspace Gray -depth 16 -define png:color-type=0 ", 1},
    {"grey and alpha", "-colorspace Gray -depth 8 -define png:color-type=4 ", 0},
    {"grey, 1 bit", "-alpha off -colorspace Gray -monochrome -define png:bit-depth=1 -define png:color-type=0 ", 0},
    {"palette", "-alpha off -colors 50 PNG8:", 0},
    {"palette with transparency", "-channel A -threshold 50% +channel -colors 50 PNG8:", 0},
    {"interlaced", "-depth 8 -interlace PNG PNG32:", 0},
};
} // namespace

TEST(PngFiles, EveryColourTypeAndDepthDecodesAsImageMagickReadsIt) {
    if (!HaveTool("convert")) {
        GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string dir = FreshFolder("png-kinds");
    std::string error, output;
    ASSERT_TRUE(WritePng(Ramp(37, 21), dir + "/source.png", error)) << error;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string png = dir + "/kind.png", raw = dir + "/kind.rgba";
        ASSERT_EQ(RunCommand("convert " + Quote(dir + "/source.png") + " " + k.options + Quote(png), &output), 0)
            << output;
        ASSERT_EQ(RunCommand("convert " + Quote(png) + " -depth 8 RGBA:" + Quote(raw), &output), 0) << output;
        RgbaImage decoded;
        ASSERT_TRUE(DecodePng(Bytes(ReadText(png)), decoded, error)) << error;
        const std::string expected = ReadText(raw);
        ASSERT_EQ(decoded.pixels.size(), expected.size());
        int worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            worst = std::max(worst, std::abs(decoded.pixels[i] - static_cast<std::uint8_t>(expected[i])));
        }
        EXPECT_LE(worst, k.tolerance);
    }
}

TEST(PngFiles, DamagedFilesAreRefusedWithAReason) {
    std::vector<std::uint8_t> good;
    std::string error;
    ASSERT_TRUE(EncodePng(Ramp(16, 16), good, error)) << error;
    RgbaImage out;
    ASSERT_TRUE(DecodePng(good, out, error)) << error;

    // 16 × 16 pixels whose data unpacks to 4 MB: refused long before that.
    const std::vector<std::uint8_t> bomb = PngAround(16, 16, Deflated(std::vector<std::uint8_t>(4 << 20, 0)));
    std::vector<std::uint8_t> badData = PngAround(16, 16, Deflated(std::vector<std::uint8_t>(16 * 65, 0)));
    badData[41] ^= 0xFF; // the compressed data's first bytes after the IDAT type
    std::vector<std::uint8_t> noSignature = good;
    noSignature[1] = 'X';
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } const cases[] = {
        {"no PNG signature", noSignature, "not a PNG file"},
        {"no width", PngAround(0, 16, {}), "size out of range"},
        {"more pixels than a picture may have", PngAround(20000, 20000, {}), "more than a picture may have"},
        {"data that unpacks past its size", bomb, "unpacks to more than its size holds"},
        {"damaged data", badData, "damaged PNG file"},
        {"too few pixels", PngAround(16, 16, Deflated(std::vector<std::uint8_t>(100, 0))), "damaged PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodePng(c.bytes, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PngFiles, AFileCutShortAnywhereIsRefusedWithoutReadingPastItsEnd) {
    std::vector<std::uint8_t> good;
    std::string error;
    ASSERT_TRUE(EncodePng(Ramp(16, 16), good, error)) << error;
    RgbaImage whole;
    ASSERT_TRUE(DecodePicture(good, whole, error)) << error;
    // Each cut in a buffer of its own length, so that a read past the end is
    // one the address sanitizer sees. Only the end chunk's check word may be
    // missing from a file that is still read, and then read whole.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        RgbaImage out;
        error.clear();
        if (DecodePicture(cut, out, error)) {
            EXPECT_GE(length, good.size() - 4);
            EXPECT_EQ(out.pixels, whole.pixels);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PngFiles, PicturesWrittenAsPngReadBackTheSame) {
    const std::string dir = FreshFolder("png-written");
    std::string error;
    const RgbaImage ramp = Ramp(23, 9);
    ASSERT_TRUE(WritePng(ramp, dir + "/ramp.png", error)) << error;
    RgbaImage back;
    ASSERT_TRUE(ReadPicture(dir + "/ramp.png", back, error)) << error;
    EXPECT_EQ(back.width, 23);
    EXPECT_EQ(back.pixels, ramp.pixels); // alpha and all

    // The raster's picture: colours kept, and opaque whatever its top byte says.
    const std::uint32_t picture[] = {0xFF102030, 0x00405060, 0x80FFFFFF, 0xFF000000, 0x12ABCDEF, 0xFF7F8081};
    ASSERT_TRUE(WritePicturePng(picture, 3, 2, dir + "/picture.png", error)) << error;
    const std::string file = ReadText(dir + "/picture.png");
    ASSERT_GT(file.size(), 25u);
    EXPECT_EQ(file[25], 2) << "colour type: RGB, with no alpha to be transparent";
    ASSERT_TRUE(ReadPicture(dir + "/picture.png", back, error)) << error;
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t* p = back.at(i % 3, i / 3);
        EXPECT_EQ(p[0] << 16 | p[1] << 8 | p[2], static_cast<int>(picture[i] & 0xFFFFFF)) << "pixel " << i;
        EXPECT_EQ(p[3], 255) << "pixel " << i;
    }

    // Never over a folder, as no file the player writes is.
    std::filesystem::create_directory(dir + "/taken.png");
    EXPECT_FALSE(WritePicturePng(picture, 3, 2, dir + "/taken.png", error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}
