// The darkened screen behind a panel, and hit tests.
#include "screens/panels.h"

#include "raster/raster.h"

void Dim(Raster& raster, std::uint8_t alpha) {
    raster.useWholeScreen();
    raster.fillRect(PixelRect{0, 0, kScreenWidth, kScreenHeight}, static_cast<std::uint32_t>(alpha) << 24);
}

bool Inside(const PixelRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
