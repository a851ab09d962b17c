// The hero: set-up, keyboard control and the update slot.
#include "hero/hero.h"

#include "client/client.h"

void SetUpHero() {}
bool HandleKey(std::uint32_t, std::uint32_t) { return true; }
bool HeroCanAct() { return false; }
bool UpdateHero(double elapsed) {
    World().FrameElapsed = elapsed > 0.1 ? 0.1 : elapsed;
    return true;
}
