// The controls hint, over the floor of the first screen, clear of the hero
// and the scenery behind him.
#include "screens/screens.h"

#include "media/text_drawer.h"
#include "render/renderer.h"
#include "screens/panels.h"

namespace {
constexpr SDL_Rect kPanel{104, 412, 594, 112};
constexpr const char* kLines[] = {"Player_HintWalk", "Player_HintStrikes", "Player_HintController",
                                  "Player_HintPadStrikes"};
} // namespace

void DrawControlsHint(Renderer& renderer, TextDrawer& text) {
    OpenScreen(renderer);
    Fill(renderer.sdl(), kPanel, 20, 14, 8, 190);
    const int cx = kPanel.x + kPanel.w / 2;
    int y = kPanel.y + 10;
    for (const char* key : kLines) {
        text.drawCentred(renderer, text.words(key), cx, y, 15, false, 0xFFF4E8C8);
        y += 24;
    }
}
