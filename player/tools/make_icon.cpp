// ravelmoor-make-icon: the desktop icon, drawn from the stand-in art. The hero's
// first standing frame is cut to the box of its opaque pixels, centred on a
// square and scaled to the size asked for, then written as PNG.
//   ravelmoor-make-icon OUT.png SIZE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/images.h"
#include "render/frame_grid.h"
#include "standin/stand_in_art.h"

namespace {
// The hero's sheet as the game loads it: 200 x 128 frames, 5 by 8, over 0.9766
// of the width.
const char* const kHeroPath = "Media\\KV_Tobrin.dds";
const GridRequest kHeroGrid{200, 128, 0, 128, 0, 0, 0.9766f, 1, 5, 8};

struct Box {
    int left, top, right, bottom; // right and bottom exclusive
};

Box OpaqueBox(const RgbaImage& sheet, int width, int height) {
    Box b{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (sheet.at(x, y)[3] != 0) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
        }
    }
    return b;
}
} // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: ravelmoor-make-icon OUT.png SIZE (16 to 1024)\n");
        return 2;
    }
    const RgbaImage sheet = PaintStandIn(kHeroPath, kHeroGrid);
    // Frame 0 is the top left one.
    const int frameWidth = static_cast<int>(kHeroGrid.frameWidth);
    const int frameHeight = static_cast<int>(kHeroGrid.frameHeight);
    const Box b = OpaqueBox(sheet, std::min(frameWidth, sheet.width), std::min(frameHeight, sheet.height));
    if (b.right <= b.left || b.bottom <= b.top) {
        std::fprintf(stderr, "ravelmoor-make-icon: the hero's stand-in frame is empty\n");
        return 1;
    }
    const int side = std::max(b.right - b.left, b.bottom - b.top) + 4;
    const int offsetX = b.left - (side - (b.right - b.left)) / 2;
    const int offsetY = b.top - (side - (b.bottom - b.top)) / 2;
    RgbaImage icon(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sx = offsetX + x * side / size;
            const int sy = offsetY + y * side / size;
            if (sx >= b.left && sx < b.right && sy >= b.top && sy < b.bottom) {
                std::copy_n(sheet.at(sx, sy), 4, icon.at(x, y));
            }
        }
    }
    std::string error;
    if (!WritePng(icon, argv[1], error)) {
        std::fprintf(stderr, "ravelmoor-make-icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
