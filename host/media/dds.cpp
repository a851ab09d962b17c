// DDS files: the 128-byte header is parsed here, the blocks decoded by
// media/dxt_blocks, and uncompressed pixels taken apart by their masks.
#include "media/dds.h"

#include <algorithm>
#include <bit>

#include "media/dxt_blocks.h"
#include "media/picture_decode.h"

namespace {
constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
constexpr std::uint32_t kFourCc = 0x4;       // pixel format flags
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaPixels = 0x1;

// Does no bounds check: the caller must know that at + 4 bytes are there. Each byte is widened to
// 32 unsigned bits before its shift, since a top byte of 0x80 or more shifted by 24 would not fit
// an int.
std::uint32_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Packed in the order Word reads, first letter lowest, so a code from the file compares equal on a
// host of either byte order: 'D', 'X', 'T', '1' gives 0x31545844.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
           static_cast<std::uint32_t>(d) << 24;
}

struct Compression {
    std::uint32_t fourCc;
    DxtFormat format;
};
constexpr Compression kCompressions[] = {
    {FourCc('D', 'X', 'T', '1'), DxtFormat::Dxt1},
    {FourCc('D', 'X', 'T', '3'), DxtFormat::Dxt3},
    {FourCc('D', 'X', 'T', '5'), DxtFormat::Dxt5},
};

// One channel out of a pixel word by its mask, widened (or narrowed) to 8
// bits with rounding; `absent` where the file has no such channel.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t absent) {
    // Must come first: a zero mask would shift by 32 and then divide by zero.
    if (mask == 0) {
        return absent;
    }
    // For mask 0xF800 the shift is 11 and max 31, so a field of 16 becomes (16 * 255 + 15) / 31 =
    // 132. The field never exceeds max, even under a mask with gaps, so the result stays within
    // 255; 64 bits keep the product from overflowing under a mask as wide as the word.
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

// The size in the header, within what the reader takes.
bool HeaderSize(std::span<const std::uint8_t> file, std::uint32_t& width, std::uint32_t& height, std::string& error) {
    // The size is tested first, so the reads here and those of later header fields stay inside the
    // 128 bytes.
    if (file.size() < kDdsHeaderBytes || Word(file, 0) != kMagic || Word(file, 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    height = Word(file, 12);
    width = Word(file, 16);
    // Refusing zero matters beyond this function: the decoders divide by the blocks across and by
    // the bytes in a row.
    if (width == 0 || height == 0 || width > kMostPictureSide || height > kMostPictureSide) {
        error = "DDS image size out of range";
        return false;
    }
    return true;
}

bool DecodeBlocks(std::span<const std::uint8_t> data, DxtFormat format, int w, int h, RgbaImage& out,
                  std::string& error) {
    // Rounded up to whole blocks: a picture 10 wide and 6 high has 3 across and 2 down.
    const std::size_t across = (static_cast<std::size_t>(w) + 3) / 4, down = (static_cast<std::size_t>(h) + 3) / 4;
    const std::size_t blockBytes = DxtBlockBytes(format);
    // Counts the complete block rows present, by division so that no product can overflow. That 10
    // × 6 picture in DXT1 needs 48 bytes; with 47, 47 / 8 = 5 and 5 / 3 = 1, less than 2, so it is
    // refused. Bytes left over, such as smaller mipmap levels, are ignored.
    if (data.size() / blockBytes / across < down) {
        error = "DDS file is truncated";
        return false;
    }
    // Replaced only once the data is known to suffice, so a refused file leaves the caller's
    // picture as it was.
    out = RgbaImage(w, h);
    const std::uint8_t* block = data.data();
    std::uint8_t pixels[64];
    for (std::size_t by = 0; by < down; ++by) {
        for (std::size_t bx = 0; bx < across; ++bx, block += blockBytes) {
            DecodeDxtBlock(format, block, pixels);
            // The blocks of the last row and column may reach past the picture.
            const int x0 = static_cast<int>(bx * 4), y0 = static_cast<int>(by * 4);
            for (int py = 0; py < 4 && y0 + py < h; ++py) {
                for (int px = 0; px < 4 && x0 + px < w; ++px) {
                    std::copy_n(pixels + 4 * (4 * py + px), 4, out.at(x0 + px, y0 + py));
                }
            }
        }
    }
    return true;
}

// Each mask applies to the pixel as a little-endian word; zero means the file has no such channel.
struct Masks {
    std::uint32_t red, green, blue, alpha;
};

bool DecodeMasked(std::span<const std::uint8_t> data, std::size_t bytesPerPixel, const Masks& masks, int w, int h,
                  RgbaImage& out, std::string& error) {
    // Rows are packed to whole bytes; the pitch field is not trusted.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * bytesPerPixel;
    // Whole rows present against rows needed; this one test covers every read in the loops below.
    if (data.size() / rowBytes < static_cast<std::size_t>(h)) {
        error = "DDS file is truncated";
        return false;
    }
    out = RgbaImage(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
            std::uint32_t pixel = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16;
            // A 24-bit pixel has no fourth byte: p[3] would belong to the next pixel, or lie past
            // the data at the last one.
            if (bytesPerPixel == 4) {
                pixel |= static_cast<std::uint32_t>(p[3]) << 24;
            }
            std::uint8_t* o = out.at(x, y);
            // A missing colour reads as 0, but missing alpha as 255, so the picture is opaque
            // rather than invisible.
            o[0] = Channel(pixel, masks.red, 0);
            o[1] = Channel(pixel, masks.green, 0);
            o[2] = Channel(pixel, masks.blue, 0);
            o[3] = Channel(pixel, masks.alpha, 255);
        }
    }
    return true;
}
} // namespace

// Needs only the header, not the pixels; width and height are written only on success.
bool DdsSize(std::span<const std::uint8_t> header, int& width, int& height, std::string& error) {
    std::uint32_t w = 0, h = 0;
    if (!HeaderSize(header, w, h, error)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool DecodeDds(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error) {
    int w = 0, h = 0;
    if (!DdsSize(file, w, h, error)) {
        return false;
    }
    // Asked before either decoder allocates the picture, whose size comes from the file's own
    // header.
    if (const std::string why = OversizedPicture(w, h); !why.empty()) {
        error = why;
        return false;
    }
    const std::uint32_t pfFlags = Word(file, 80);
    const std::span<const std::uint8_t> data = file.subspan(kDdsHeaderBytes);
    // Tested before kRgb, so a file with both flags set is taken as compressed and its masks are
    // never looked at.
    if (pfFlags & kFourCc) {
        const std::uint32_t fourCc = Word(file, 84);
        for (const Compression& c : kCompressions) {
            if (c.fourCc == fourCc) {
                return DecodeBlocks(data, c.format, w, h, out, error);
            }
        }
        error = "unsupported DDS compression";
        return false;
    }
    if (!(pfFlags & kRgb)) {
        error = "unsupported DDS pixel format";
        return false;
    }
    const std::uint32_t bits = Word(file, 88);
    // DecodeMasked reads three or four bytes a pixel and nothing else, so other depths stop here.
    if (bits != 24 && bits != 32) {
        error = "unsupported DDS bit count";
        return false;
    }
    // The alpha mask counts only when the flag declares it; otherwise it is passed as 0, which
    // Channel turns into 255.
    const Masks masks{Word(file, 92), Word(file, 96), Word(file, 100), (pfFlags & kAlphaPixels) ? Word(file, 104) : 0};
    return DecodeMasked(data, bits / 8, masks, w, h, out, error);
}
