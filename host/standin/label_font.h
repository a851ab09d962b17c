// A small pixel font for the player's own labels (the contact sheet's), so
// that they read the same with or without a TrueType font: capitals, digits
// and a few signs, five by seven pixels on a six-pixel pitch.
#pragma once

#include <cstdint>
#include <string>

#include "render/image.h"

constexpr int kLabelGlyphWidth = 5, kLabelGlyphHeight = 7, kLabelAdvance = 6;

// Draws `text` with its top-left corner at (x, y) in the colour 0xRRGGBB,
// clipped to the image. Letters are drawn as capitals; anything the font
// lacks is left as a space.
void DrawLabel(RgbaImage& image, int x, int y, const std::string& text, std::uint32_t rgb);
// How wide `text` is drawn.
inline int LabelWidth(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * kLabelAdvance - 1;
}
