// The picture as the canvas takes it. The raster's words are 0xFFRRGGBB,
// which lie in memory as B, G, R, A; a canvas's ImageData is R, G, B, A
// bytes, so red and blue trade places on the way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace page {

// Writes `pixels` words as R, G, B, A bytes; `pixels` a multiple of 16.
void PictureToRgba(const std::uint32_t* words, std::uint8_t* rgba, std::size_t pixels);

} // namespace page
