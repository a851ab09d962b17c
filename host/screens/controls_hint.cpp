// The controls hint, over the floor of the first screen, clear of the hero
// and the scenery behind him.
#include "screens/screens.h"

#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/panels.h"

namespace {
constexpr PixelRect kPanel{104, 412, 594, 112};
} // namespace

void DrawControlsHint(Raster& raster, TextDrawer& text, const HintKeys& keys) {
    raster.useWholeScreen();
    raster.fillRect(kPanel, kDarkBox);
    const int cx = kPanel.x + kPanel.w / 2;
    int y = kPanel.y + 10;
    // The keyboard's lines name the keys as the key map has them.
    const std::string lines[] = {"Player_HintWalk|" + keys.left + "|" + keys.right + "|" + keys.jump,
                                 "Player_HintStrikes|" + keys.high + "|" + keys.medium + "|" + keys.low,
                                 "Player_HintController", "Player_HintPadStrikes"};
    for (const std::string& key : lines) {
        text.drawCentred(raster, text.words(key), cx, y, 15, false, 0xFFF4E8C8);
        y += 24;
    }
}
