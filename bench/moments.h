// What the benchmarks share: busy moments of each level, found by the
// autopilot, and the simple player that the measured frames are played with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ravelmoor/minigame.h"

// The autopilot plays seed after seed, each game to its end or half an hour,
// until every level 1 to 4 has shown a moment `busy` accepts (looked at every
// seventh frame); `keep` is called once a level, while the module is in that
// moment.
void FindBusyMoments(const std::function<bool(int level)>& busy, const std::function<void(int level)>& keep);
// The same search for any list of moments: `wanted[i]` tells moment i when
// the module is in it, and `keep(i)` is called once for each, then.
void FindMoments(const std::vector<std::function<bool()>>& wanted, const std::function<void(std::size_t)>& keep);

// The moments the benchmarks measure: each level 1 to 4 at a busy moment (an
// opponent in play; on level 4 the stalactites), then four busier still: a
// fight, half way into a fade, the boss close by and the rescue.
constexpr int kBenchMoments = 8;
extern const char* const kBenchMomentNames[kBenchMoments];
std::vector<std::function<bool()>> BenchMoments();

struct GameWorld;
// Puts the module back into a kept moment: the game record (its sound alias
// table, which never changes, left as it is) and the client's score word.
void RestoreMoment(const GameWorld& world, std::uint32_t scoreWord);

// Walks right, strikes at every height in turn and jumps: a key every 18 frames.
void PressPattern(IMiniGameClient* client, int frame);
