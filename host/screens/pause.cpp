// The pause screen, drawn with the player's panels and text.
#include "screens/screens.h"

#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/panels.h"

namespace {
// Draws a panel with two centred lines over the darkened picture, keeping no state between calls.
// The dimming goes first: it covers the whole screen and lifts the game's clip, so the panel is
// drawn uncut.
constexpr PixelRect kPanel{220, 236, 360, 112};
} // namespace

void DrawPauseScreen(Raster& raster, TextDrawer& text) {
    Dim(raster, 150);
    raster.fillRect(kPanel, kPanelPaper);
    raster.fillRect(PixelRect{kPanel.x, kPanel.y, kPanel.w, 4}, kPanelRule);
    const int cx = kPanel.x + kPanel.w / 2;
    text.drawCentred(raster, text.words("Player_Paused"), cx, kPanel.y + 18, 32, true, 0xFF3A2410);
    text.drawCentred(raster, text.words("Player_PausedKeys"), cx, kPanel.y + 74, 15, false, 0xFF5A3A1A);
}
