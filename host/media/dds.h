// Reading DirectDraw Surface files: DXT1, DXT3 and DXT5 block compression
// (decoded with libsquish) and uncompressed 24- and 32-bit pixels with any
// channel masks. Only the first mipmap level is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

// Decodes a whole file held in memory. On failure returns false with a short
// reason in `error`; a damaged or truncated file never reads out of bounds.
bool DecodeDds(const std::vector<std::uint8_t>& file, RgbaImage& out, std::string& error);
bool ReadDdsFile(const std::string& path, RgbaImage& out, std::string& error);

// Reads a whole file; false if it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);
