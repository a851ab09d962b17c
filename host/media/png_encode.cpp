// stb_image_write's PNG writer, to a buffer in memory only.
#include "media/png_encode.h"

#include <climits>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {
// Turns pixels in memory into PNG bytes in the caller's vector. Both public functions have
// Encodable() check the size first, then pass tightly packed 8-bit rows to Encode(), which empties
// the vector and lets stb fill it through Append(). An RGBA image goes in as it is; raster words
// are first unpacked to three bytes a pixel.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// stb counts a row's bytes in an int.
bool Encodable(int width, int height, int channels, std::string& error) {
    // Dividing keeps the check itself from overflowing, and height is known to be above zero by
    // then. With 4 channels and a height of 8192 the widest row allowed is 65535 pixels.
    if (width <= 0 || height <= 0 || width > INT_MAX / channels / height) {
        error = "a picture of " + std::to_string(width) + " × " + std::to_string(height) +
                " pixels cannot be written as PNG";
        return false;
    }
    return true;
}

bool Encode(const void* rows, int width, int height, int channels, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (stbi_write_png_to_func(Append, &out, width, height, channels, rows, width * channels) == 0) {
        error = "cannot make a PNG of the picture";
        return false;
    }
    return true;
}
} // namespace

bool EncodePng(const RgbaImage& image, std::vector<std::uint8_t>& out, std::string& error) {
    return Encodable(image.width, image.height, 4, error) &&
           Encode(image.pixels.data(), image.width, image.height, 4, out, error);
}

bool EncodePicturePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
                      std::string& error) {
    if (!Encodable(width, height, 3, error)) {
        return false;
    }
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        // The shifts drop the top byte: 0xFF102030 is stored as 0x10, 0x20, 0x30.
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    return Encode(rgb.data(), width, height, 3, out, error);
}
