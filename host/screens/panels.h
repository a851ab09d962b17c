// What the player's own screens share (the end screen, the pause, the
// controls hint, the volume note): their colours, as ARGB words with the
// opacity in the top byte that the raster blends over the picture, the
// darkened screen behind a panel, and hit tests of the buttons.
#pragma once

#include <cstdint>

#include "render/frame_grid.h"

class Raster;

// A panel's paper and the rule along its top edge.
constexpr std::uint32_t kPanelPaper = 0xF0F0E2BE, kPanelRule = 0xFF5A3A1A;
// The dark box under a line of light text over the game.
constexpr std::uint32_t kDarkBox = 0xBE140E08;

// The whole screen darkened, for a screen of the player's over the game,
// with the game's clip lifted for what follows.
void Dim(Raster& raster, std::uint8_t alpha);
// Whether a screen point lies in the rectangle.
bool Inside(const PixelRect& r, int x, int y);
