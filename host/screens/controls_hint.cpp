// The controls hint, over the floor of the first screen, clear of the hero
// and the scenery behind him.
#include "screens/screens.h"

#include <cstdio>
#include <string_view>

#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/panels.h"

namespace {
constexpr PixelRect kPanel{104, 412, 594, 112};
} // namespace

namespace {
// A key with its parts, made on the stack: the hint is drawn every frame of
// the first screen, and a key already drawn costs no allocation. (Key names
// too long for it take a string.)
template <typename Draw>
void WithKey(const char* name, const std::string& a, const std::string& b, const std::string& c, Draw&& draw) {
    char key[192];
    const int n = std::snprintf(key, sizeof key, "%s|%s|%s|%s", name, a.c_str(), b.c_str(), c.c_str());
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof key) {
        draw(std::string_view(key, static_cast<std::size_t>(n)));
    } else {
        draw(std::string(name) + "|" + a + "|" + b + "|" + c);
    }
}
} // namespace

void DrawControlsHint(Raster& raster, TextDrawer& text, const HintKeys& keys) {
    raster.useWholeScreen();
    raster.fillRect(kPanel, kDarkBox);
    const int cx = kPanel.x + kPanel.w / 2;
    int y = kPanel.y + 10;
    const auto line = [&](std::string_view key) {
        text.drawCentred(raster, text.words(key), cx, y, 15, false, 0xFFF4E8C8);
        y += 24;
    };
    // The keyboard's lines name the keys as the key map has them.
    WithKey("Player_HintWalk", keys.left, keys.right, keys.jump, line);
    WithKey("Player_HintStrikes", keys.high, keys.medium, keys.low, line);
    line("Player_HintController");
    line("Player_HintPadStrikes");
}
