// The picture in the canvas's byte order. The raster's words are 0xFFRRGGBB,
// which lie in memory as B, G, R, A; a canvas's ImageData is R, G, B, A
// bytes. The raster treats red and blue alike (each blend and tint is the
// same sum for every channel), so the page's host hands it every texture
// and colour with red and blue traded: its words then come out as
// 0xFFBBGGRR, the canvas's bytes as they lie, and the page puts the raster's
// own buffer on the canvas with nothing converted a frame.
#pragma once

#include <cstdint>

#include "render/image.h"

namespace page {

// A texture's R, G, B, A bytes as B, G, R, A, in place.
void TradeRedAndBlue(RgbaImage& image);

// An ARGB colour word (a tint, a text's colour) as ABGR.
constexpr std::uint32_t TradeRedAndBlue(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

} // namespace page
