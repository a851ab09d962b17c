// DDS files: the 128-byte header is parsed here, the blocks decoded by
// media/dxt_blocks.
#include "media/dds.h"

#include <algorithm>
#include <bit>
#include <fstream>

#include "media/dxt_blocks.h"

namespace {
constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
constexpr std::uint32_t kFourCc = 0x4;       // pixel format flags
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::size_t kHeaderBytes = 128;
constexpr int kLargestSide = 16384;

std::uint32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
           static_cast<std::uint32_t>(d) << 24;
}

// One channel out of a pixel word by its mask, widened to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask, std::uint8_t absent) {
    if (mask == 0) {
        return absent;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

// The size in the header, within what the reader takes.
bool HeaderSize(const std::vector<std::uint8_t>& file, std::uint32_t& width, std::uint32_t& height,
                std::string& error) {
    if (file.size() < kHeaderBytes || Word(file, 0) != kMagic || Word(file, 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    height = Word(file, 12);
    width = Word(file, 16);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        error = "DDS image size out of range";
        return false;
    }
    return true;
}
} // namespace

bool DecodeDds(const std::vector<std::uint8_t>& file, RgbaImage& out, std::string& error) {
    std::uint32_t width = 0, height = 0;
    if (!HeaderSize(file, width, height, error)) {
        return false;
    }
    const std::uint32_t pfFlags = Word(file, 80);
    const std::uint32_t fourCc = Word(file, 84);
    const std::size_t dataStart = kHeaderBytes;
    const std::size_t available = file.size() - dataStart;
    const int w = static_cast<int>(width), h = static_cast<int>(height);

    if (pfFlags & kFourCc) {
        DxtFormat format = DxtFormat::Dxt1;
        if (fourCc == FourCc('D', 'X', 'T', '1')) {
            format = DxtFormat::Dxt1;
        } else if (fourCc == FourCc('D', 'X', 'T', '3')) {
            format = DxtFormat::Dxt3;
        } else if (fourCc == FourCc('D', 'X', 'T', '5')) {
            format = DxtFormat::Dxt5;
        } else {
            error = "unsupported DDS compression";
            return false;
        }
        const std::size_t across = (width + 3) / 4, down = (height + 3) / 4;
        const std::size_t blockBytes = DxtBlockBytes(format);
        if (available / blockBytes / across < down) {
            error = "DDS file is truncated";
            return false;
        }
        out = RgbaImage(w, h);
        const std::uint8_t* block = file.data() + dataStart;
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

    if (!(pfFlags & kRgb)) {
        error = "unsupported DDS pixel format";
        return false;
    }
    const std::uint32_t bits = Word(file, 88);
    if (bits != 24 && bits != 32) {
        error = "unsupported DDS bit count";
        return false;
    }
    const std::uint32_t rMask = Word(file, 92), gMask = Word(file, 96), bMask = Word(file, 100);
    const std::uint32_t aMask = (pfFlags & kAlphaPixels) ? Word(file, 104) : 0;
    const std::size_t bytesPerPixel = bits / 8;
    // Rows are packed to whole bytes; the pitch field is not trusted.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * bytesPerPixel;
    if (available / rowBytes < static_cast<std::size_t>(h)) {
        error = "DDS file is truncated";
        return false;
    }
    out = RgbaImage(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = file.data() + dataStart + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
            std::uint32_t pixel = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                  static_cast<std::uint32_t>(p[2]) << 16;
            if (bytesPerPixel == 4) {
                pixel |= static_cast<std::uint32_t>(p[3]) << 24;
            }
            std::uint8_t* o = out.at(x, y);
            o[0] = Channel(pixel, rMask, 0);
            o[1] = Channel(pixel, gMask, 0);
            o[2] = Channel(pixel, bMask, 0);
            o[3] = Channel(pixel, aMask, 255);
        }
    }
    return true;
}

bool ReadFileStart(const std::string& path, std::size_t most, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.resize(most);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(most));
    out.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

bool DdsSize(const std::vector<std::uint8_t>& header, int& width, int& height, std::string& error) {
    std::uint32_t w = 0, h = 0;
    if (!HeaderSize(header, w, h, error)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ReadDdsSize(const std::string& path, int& width, int& height, std::string& error) {
    std::vector<std::uint8_t> header;
    std::uint32_t w = 0, h = 0;
    if (!ReadFileStart(path, kHeaderBytes, header)) {
        error = "cannot read " + path;
        return false;
    }
    if (!HeaderSize(header, w, h, error)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool ReadDdsFile(const std::string& path, RgbaImage& out, std::string& error) {
    int w = 0, h = 0;
    if (!ReadDdsSize(path, w, h, error)) {
        return false;
    }
    // No format takes more than four bytes a pixel; whatever lies beyond
    // (further mipmap levels, or anything at all) is never read.
    std::vector<std::uint8_t> bytes;
    if (!ReadFileStart(path, kHeaderBytes + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    return DecodeDds(bytes, out, error);
}
