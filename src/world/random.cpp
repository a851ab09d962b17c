// The shared random generator: a fixed linear congruential rule with 15-bit
// results, so a seed gives the same game on every platform and compiler.
#include <ctime>

#include "world/world.h"

namespace {
bool g_seedFixed = false;
std::uint32_t g_fixedSeed = 0;
} // namespace

void ClearFixedSeed() {
    g_seedFixed = false;
    g_fixedSeed = 0;
}

int Random() {
    std::uint32_t& s = World().randomState;
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) & 0x7FFFu);
}

void SeedRandom(std::uint32_t seed) {
    World().randomState = seed;
}

void SeedRandomFromClock() {
    SeedRandom(g_seedFixed ? g_fixedSeed : static_cast<std::uint32_t>(std::time(nullptr)));
}

void FixRandomSeed(std::uint32_t seed) {
    g_seedFixed = true;
    g_fixedSeed = seed;
}
