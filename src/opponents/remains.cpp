// The five remains slots of fading sprites: bodies, rising hearts, spent
// arrows and spears, and a struck bat that drifts on as it drops. A blow and
// a weapon's strike leave them; the world frame fades and draws them.
#include <cstdint>

#include "opponents/opponents.h"
#include "world/world.h"

void ClearRemains() {
    for (RemainsSlot& r : World().remains) {
        r.texture = -1;
    }
}

void AddRemains(float x, float y, TextureId texture, std::int32_t frame, bool fastFade, bool rises) {
    GameWorld& w = World();
    for (RemainsSlot& r : w.remains) {
        if (r.texture != -1) {
            continue;
        }
        r.texture = texture;
        r.frame = frame;
        r.x = x;
        r.y = y;
        r.alpha = 1.0f;
        r.fastFade = fastFade ? 1 : 0;
        r.rises = rises ? 1 : 0;
        r.dropSpeed = 0.0f;
        // A bat's body keeps the pace it flew at.
        r.driftSpeed = KindOf(texture) == Kind::Bloodbat ? w.opponent.walkSpeed : 0.0f;
        return;
    }
}

void FadeRemains() {
    GameWorld& w = World();
    const float dt = static_cast<float>(w.FrameElapsed);
    for (RemainsSlot& r : w.remains) {
        r.alpha -= (r.fastFade != 0 ? 2.0f : 0.5f) * dt;
        if (r.rises != 0) {
            r.y -= 60.0f * dt;
        }
        if (r.alpha <= 0.0f) {
            r.alpha = 0.0f;
            r.texture = -1;
        }
    }
}

namespace {
void DrawSlot(const RemainsSlot& r) {
    const float screenX = (r.x + 180.0f) - World().hero.x;
    HostDrawSprite(r.texture, screenX, r.y, r.frame, WhiteWithOpacity(r.alpha));
}

bool IsBatBody(const RemainsSlot& r) {
    return r.texture != -1 && KindOf(r.texture) == Kind::Bloodbat;
}
} // namespace

void DrawRemains() {
    for (const RemainsSlot& r : World().remains) {
        if (r.texture != -1 && !IsBatBody(r)) {
            DrawSlot(r);
        }
    }
}

// A struck bat falls in front of the hero, gaining 400 px/s every second.
void DrawFallingRemains() {
    GameWorld& w = World();
    const float dt = static_cast<float>(w.FrameElapsed);
    for (RemainsSlot& r : w.remains) {
        if (!IsBatBody(r)) {
            continue;
        }
        r.dropSpeed += 400.0f * dt;
        r.x -= r.driftSpeed * dt;
        r.y += r.dropSpeed * dt;
        DrawSlot(r);
    }
}
