// The game in the window as its parts share it: what each of them may ask
// of the game they all act on.
#include "window/window_game.h"

#include <cstdint>

WindowGame::WindowGame(const WindowParts& parts)
    : driver(parts.run), keys(parts.keys), screen(parts.screen), raster(parts.raster), text(parts.text),
      sound(parts.sound), playerPlays(parts.run.playerPlays()) {}

void WindowGame::playerPressed() {
    hint = false;
    driver.playerPressed();
}

void WindowGame::releaseAll() {
    for (const int vk : held) {
        driver.input().key(kMessageKeyUp, static_cast<std::uint32_t>(vk));
    }
    held.clear();
}

void WindowGame::leaveEndScreen() {
    if (ended) {
        ended.reset();
        SDL_ShowCursor(SDL_DISABLE);
    }
}
