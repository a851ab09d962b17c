// Frame grid maths: region fractions to pixels, frame numbers to cells.
#include "render/frame_grid.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN and infinities become 0, since clamp would let a NaN through into the pixel sums.
double Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(static_cast<double>(v), 0.0, 1.0) : 0.0;
}
// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
} // namespace

FrameGrid MakeFrameGrid(const GridRequest& request, int imageWidth, int imageHeight) {
    FrameGrid g;
    g.request = request;
    g.request.columns = std::max(1, request.columns);
    g.request.rows = std::max(1, request.rows);
    g.imageWidth = std::max(0, imageWidth);
    g.imageHeight = std::max(0, imageHeight);

    double left = Clamp01(request.left), right = Clamp01(request.right);
    double top = Clamp01(request.top), bottom = Clamp01(request.bottom);
    // An empty or reversed span, such as 0.5 to 0.5, falls back to the full width, so cells do not
    // get a negative size.
    if (right <= left) {
        left = 0, right = 1;
    }
    if (bottom <= top) {
        top = 0, bottom = 1;
    }
    g.regionX = left * g.imageWidth;
    g.regionY = top * g.imageHeight;
    g.cellWidth = (right - left) * g.imageWidth / g.request.columns;
    g.cellHeight = (bottom - top) * g.imageHeight / g.request.rows;
    // The size comes from one cell, not the image: 256 pixels in 4 columns draw 64 wide.
    if (request.wholeImage()) {
        g.drawWidth = static_cast<float>(Round(g.cellWidth));
        g.drawHeight = static_cast<float>(Round(g.cellHeight));
    } else {
        g.drawWidth = request.frameWidth;
        g.drawHeight = request.frameHeight;
    }
    return g;
}

std::optional<PixelRect> FrameGrid::source(int frame) const {
    // MakeFrameGrid keeps the columns at 1 or more, so the division below has no zero divisor.
    // With 4 columns, frame 6 is column 2, row 1.
    if (frame < 0 || frame >= frameCount()) {
        return std::nullopt;
    }
    const int column = frame % request.columns;
    const int row = frame / request.columns;
    // Edges are rounded separately so neighbouring frames share their border.
    const int x0 = Round(regionX + column * cellWidth);
    // Ten pixels in 3 columns have edges 0, 3, 7 and 10, so the widths are 3, 4 and 3 without gap
    // or overlap.
    const int x1 = Round(regionX + (column + 1) * cellWidth);
    const int y0 = Round(regionY + row * cellHeight);
    const int y1 = Round(regionY + (row + 1) * cellHeight);
    PixelRect r{x0, y0, std::min(x1, imageWidth) - x0, std::min(y1, imageHeight) - y0};
    // Cells narrower than a pixel can round to nothing, and an empty image has no pixels to show.
    if (r.w <= 0 || r.h <= 0) {
        return std::nullopt;
    }
    return r;
}
