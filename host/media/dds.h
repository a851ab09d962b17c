// DirectDraw Surface files held in memory: DXT1, DXT3 and DXT5 block
// compression (media/dxt_blocks) and uncompressed 24- and 32-bit pixels with
// any channel masks. Only the first mipmap level is read. Part of the
// picture decoder that every host shares (media/picture_decode.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "render/image.h"

// The picture's size from the 128-byte header.
constexpr std::size_t kDdsHeaderBytes = 128;
bool DdsSize(std::span<const std::uint8_t> header, int& width, int& height, std::string& error);
// Decodes a whole file. On failure returns false with a short reason in
// `error`; a damaged or truncated file never reads out of bounds.
bool DecodeDds(std::span<const std::uint8_t> file, RgbaImage& out, std::string& error);
