// The frame grid of a texture: which part of the image each frame number
// shows, and at what size it is drawn. The game describes the grid when it
// loads a texture: a frame size (or -1, -1 for "the whole image"), an origin
// inside a frame, the part of the image that holds the grid as fractions of
// its size, and the columns and rows. Frames are numbered row by row from 0.
#pragma once

#include <optional>

// What the game asked for in LoadTexture, apart from the path and mode.
struct GridRequest {
    float frameWidth = -1, frameHeight = -1;
    float originX = 0, originY = 0;
    float left = 0, top = 0, right = 1, bottom = 1;
    int columns = 1, rows = 1;

    bool wholeImage() const { return frameWidth < 0 || frameHeight < 0; }
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

struct FrameGrid {
    GridRequest request;
    int imageWidth = 0, imageHeight = 0;
    // The grid's region in image pixels (may be fractional).
    double regionX = 0, regionY = 0;
    // One frame's footprint in the image, in image pixels.
    double cellWidth = 0, cellHeight = 0;
    // One frame's size on screen at scale 1, which GetFrameSize reports.
    float drawWidth = 0, drawHeight = 0;

    int frameCount() const { return request.columns * request.rows; }
    // The image pixels of `frame`, or nothing for a frame outside the grid.
    std::optional<PixelRect> source(int frame) const;
};

// The grid of `request` over an image of the given size. A frame covers
// (region size / columns) by (region size / rows) image pixels and is drawn
// at the requested frame size, so an art pack drawn at twice the size still
// fits the game; a whole-image frame is drawn at its pixel size. Columns and
// rows below 1 count as 1, and the region is kept inside the image.
FrameGrid MakeFrameGrid(const GridRequest& request, int imageWidth, int imageHeight);
