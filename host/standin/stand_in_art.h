// standin/: art painted for a game without its media: the stand-in sheets,
// their painters and canvas, and the pixel font of the player's own labels.
//
// Stand-in art for a game without its media. For any texture the game loads,
// this paints a sheet with exactly the frame grid the game asked for: every
// figure, weapon, scenery layer and the screen frame in its own colours and
// shapes, each figure standing on its frame's origin point and changing
// visibly from frame to frame, so the game can be played and read without a
// single media file. It is a pure function of the path and the grid, so the
// sheets can also be written out as pictures.
#pragma once

#include <string>

#include "render/frame_grid.h"
#include "render/image.h"

// The size of the sheet painted for `request`: the frames laid out over the
// region fractions, or a size of our choosing for a whole-image texture.
void StandInSize(const std::string& path, const GridRequest& request, int& width, int& height);

RgbaImage PaintStandIn(const std::string& path, const GridRequest& request);

// The screen frame's opening, which the stand-in frame leaves transparent.
constexpr int kViewLeft = 96, kViewTop = 70, kViewRight = 706, kViewBottom = 527;
