// PNG with stb_image, decoding from memory only, and the choice between PNG
// and DDS by a file's first bytes.
//
// Index:
// [SECTION] stb_image, held to the picture's own size
// [SECTION] Sizes from headers
// [SECTION] Decoding
#include "media/picture_decode.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "media/dds.h"

// [SECTION] stb_image, held to the picture's own size
namespace {
// The most one block stb_image asks for while it decodes the current
// picture. Its inflater grows its output for as long as the compressed data
// goes on, so a small file that claims a small picture could otherwise
// unpack to gigabytes; held to a few times the largest rows the picture's
// size allows, it is refused instead. Plain globals, as stb's own failure
// reason is: the browser build has no thread-local storage, and every host
// decodes its pictures one at a time on its one thread.
std::size_t gMostBlock = 0;
bool gRefused = false;

void* Allocate(std::size_t bytes) {
    if (bytes > gMostBlock) {
        gRefused = true;
        return nullptr;
    }
    return std::malloc(bytes);
}

void* Reallocate(void* block, std::size_t bytes) {
    if (bytes > gMostBlock) {
        gRefused = true;
        return nullptr;
    }
    return std::realloc(block, bytes);
}
} // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS kMostPictureSide
#define STBI_MALLOC(bytes) Allocate(bytes)
#define STBI_REALLOC(block, bytes) Reallocate(block, bytes)
#define STBI_FREE(block) std::free(block)
#include <stb_image.h>

// [SECTION] Sizes from headers
namespace {
std::uint32_t BigEndian(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | static_cast<std::uint32_t>(b[at + 3]);
}

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Raw PNG rows at their widest, 16-bit RGBA: 8 bytes a pixel and a filter
// byte a row.
std::size_t WidestRows(int width, int height) {
    return (static_cast<std::size_t>(width) * 8 + 1) * static_cast<std::size_t>(height);
}
} // namespace

std::string OversizedPicture(long long width, long long height) {
    if (width * height > kMostPicturePixels || width > kMostPictureSide || height > kMostPictureSide) {
        return std::to_string(width) + " × " + std::to_string(height) +
               " pixels is more than a picture may have (8192 × 8192, no side over 16384)";
    }
    return {};
}

bool PngSize(std::span<const std::uint8_t> head, int& width, int& height, std::string& error) {
    // The signature, then the IHDR chunk: length, type, width and height.
    if (head.size() < kPngHeaderBytes || std::memcmp(head.data(), kPngSignature, 8) != 0 ||
        std::memcmp(&head[12], "IHDR", 4) != 0) {
        error = "not a PNG file";
        return false;
    }
    const std::uint32_t w = BigEndian(head, 16), h = BigEndian(head, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        error = "PNG image size out of range";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

PictureFormat PictureFormatOf(std::span<const std::uint8_t> head) {
    if (head.size() >= 8 && std::memcmp(head.data(), kPngSignature, 8) == 0) {
        return PictureFormat::Png;
    }
    if (head.size() >= 4 && std::memcmp(head.data(), "DDS ", 4) == 0) {
        return PictureFormat::Dds;
    }
    return PictureFormat::Unknown;
}

bool PictureSize(std::span<const std::uint8_t> head, int& width, int& height, std::string& error) {
    switch (PictureFormatOf(head)) {
    case PictureFormat::Png:
        return PngSize(head, width, height, error);
    case PictureFormat::Dds:
        return DdsSize(head, width, height, error);
    case PictureFormat::Unknown:
        break;
    }
    error = "neither a PNG nor a DDS file";
    return false;
}

std::size_t PictureReadBytes(PictureFormat format, int width, int height) {
    if (format == PictureFormat::Dds) {
        // No DDS format takes more than four bytes a pixel.
        return kDdsHeaderBytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
    // A PNG's rows stored without compression, an eighth more for chunks and
    // stored blocks, and room for the chunks that are not the picture.
    const std::size_t rows = WidestRows(width, height);
    return rows + rows / 8 + 65536;
}

// [SECTION] Decoding
bool DecodePng(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error) {
    int width = 0, height = 0;
    if (!PngSize(file, width, height, error)) {
        return false;
    }
    if (const std::string why = OversizedPicture(width, height); !why.empty()) {
        error = why;
        return false;
    }
    if (file.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "PNG file is larger than any picture it may hold";
        return false;
    }
    gMostBlock = 2 * WidestRows(width, height) + 2 * file.size() + 65536;
    gRefused = false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    gMostBlock = 0;
    if (pixels == nullptr) {
        error = gRefused ? std::string("PNG data unpacks to more than its size holds")
                         : std::string("damaged PNG file (") + stbi_failure_reason() + ")";
        return false;
    }
    out = RgbaImage(w, h);
    std::memcpy(out.pixels.data(), pixels, out.pixels.size());
    stbi_image_free(pixels);
    return true;
}

bool DecodePicture(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error) {
    switch (PictureFormatOf(file)) {
    case PictureFormat::Png:
        return DecodePng(file, out, error);
    case PictureFormat::Dds:
        return DecodeDds(file, out, error);
    case PictureFormat::Unknown:
        break;
    }
    error = "neither a PNG nor a DDS file";
    return false;
}
