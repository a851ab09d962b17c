// The exit button in the bottom right corner, which ends the minigame at once
// with score 0, and the mouse: the pointer position and the play-area click.
#include "ui/ui.h"
#include "world/world.h"

namespace {
const std::string kClick = "Media\\Click.wav";
} // namespace

bool ButtonContains(const ScreenButton& button, float px, float py) {
    float width = 0.0f;
    float height = 0.0f;
    if (!HostGetFrameSize(button.texture, width, height)) {
        return false;
    }
    return button.x <= px && px <= button.x + width - 1.0f && button.y <= py && py <= button.y + height - 1.0f;
}

void DrawButton(const ScreenButton& button) {
    const MousePointerState& pointer = World().MousePointer;
    const bool lit = button.highlightOnHover && ButtonContains(button, pointer.x, pointer.y);
    HostDrawSprite(button.texture, button.x, button.y, lit ? 1 : 0, 0xFFFFFFFFu);
}

void UpdateButtons() {
    GameWorld& w = World();
    w.ExitButton.visible = true;
    DrawButton(w.ExitButton);
}

namespace {
// A press inside the play area clicks, unless the pointer was last seen by the
// update inside the silent square.
void PlayAreaClick(std::int32_t x, std::int32_t y) {
    const GameWorld& w = World();
    if (w.GameMode != kPlaying || x < 252 || x > 700 || y < 76 || y > 524) {
        return;
    }
    const PointerPosition& p = w.PointerAtUpdate;
    if (316.0f <= p.x && p.x < 380.0f && 332.0f <= p.y && p.y < 396.0f) {
        return;
    }
    HostPlaySound(kClick);
}
} // namespace

bool HandleMouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    GameWorld& w = World();
    w.MousePointer.x = static_cast<float>(x);
    w.MousePointer.y = static_cast<float>(y);
    if (message == kMessageLeftPress) {
        PlayAreaClick(x, y);
        if (w.ExitButton.visible && ButtonContains(w.ExitButton, static_cast<float>(x), static_cast<float>(y))) {
            HostEndGame(0);
        }
    } else if (message == kMessageRightPress) {
        PlayAreaClick(x, y);
    }
    return true;
}
