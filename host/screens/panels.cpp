// The copy of the game's picture the player's screens go on, the darkened
// screen behind a panel, and hit tests.
#include "screens/panels.h"

#include <cstring>

#include "raster/raster.h"
#include "screens/screens.h"

void CopyGameFrame(const Raster& game, Raster& over) {
    std::memcpy(over.pixels(), game.pixels(), Raster::kPixels * sizeof(std::uint32_t));
}

void Dim(Raster& raster, std::uint8_t alpha) {
    raster.useWholeScreen();
    raster.fillRect(PixelRect{0, 0, kScreenWidth, kScreenHeight}, static_cast<std::uint32_t>(alpha) << 24);
}

bool Inside(const PixelRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
