// The pause screen, drawn with the player's panels and text.
#include "screens/screens.h"

#include "media/text_drawer.h"
#include "render/renderer.h"
#include "screens/panels.h"

namespace {
// Dims the frame, then lays a panel and two centred lines over it, in that order because each fill
// blends over the last; the panel runs from x 220 to 580, so its middle is the screen's, 400.
constexpr SDL_Rect kPanel{220, 236, 360, 112};
} // namespace

void DrawPauseScreen(Renderer& renderer, TextDrawer& text) {
    SDL_Renderer* r = renderer.sdl();
    OpenScreen(renderer);
    Dim(r, 150);
    Fill(r, kPanel, 240, 226, 190, 240);
    Fill(r, SDL_Rect{kPanel.x, kPanel.y, kPanel.w, 4}, 90, 58, 26, 255);
    const int cx = kPanel.x + kPanel.w / 2;
    text.drawCentred(renderer, text.words("Player_Paused"), cx, kPanel.y + 18, 32, true, 0xFF3A2410);
    text.drawCentred(renderer, text.words("Player_PausedKeys"), cx, kPanel.y + 74, 15, false, 0xFF5A3A1A);
}
