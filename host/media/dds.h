// Reading DirectDraw Surface files: DXT1, DXT3 and DXT5 block compression
// (media/dxt_blocks) and uncompressed 24- and 32-bit pixels with any
// channel masks. Only the first mipmap level is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

// Decodes a whole file held in memory. On failure returns false with a short
// reason in `error`; a damaged or truncated file never reads out of bounds.
bool DecodeDds(const std::vector<std::uint8_t>& file, RgbaImage& out, std::string& error);
// The picture's size from the 128-byte header held in memory.
constexpr std::size_t kDdsHeaderBytes = 128;
bool DdsSize(const std::vector<std::uint8_t>& header, int& width, int& height, std::string& error);
// Reads no more of the file than its header says the first level needs.
bool ReadDdsFile(const std::string& path, RgbaImage& out, std::string& error);
// The picture's size from the file's 128-byte header alone.
bool ReadDdsSize(const std::string& path, int& width, int& height, std::string& error);

// The first `most` bytes of a file, or all of a shorter one; false if it
// cannot be opened or read.
bool ReadFileStart(const std::string& path, std::size_t most, std::vector<std::uint8_t>& out);
