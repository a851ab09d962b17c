// What the ground needs from the roof. The client object the host drives
// (src/client/client.cpp) keeps the host pointer and the scrambled score word;
// it defines what is declared here, and the ground and every room above it
// reach the two only through these.
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h"

// The host pointer the client object keeps, null until Initialize hands one
// over. Every host call reads it, so it is read in place, not through a call.
extern IMiniGameHost* const& g_clientHost;
inline IMiniGameHost* Host() {
    return g_clientHost;
}

// The score lives scrambled in the client object; these are the only way to it.
std::int32_t GetScore();
void SetScore(std::int32_t value);
// The raw scrambled word, for tests of the store and for snapshots of a game.
std::uint32_t ScoreWord();
void RestoreScoreWord(std::uint32_t word);
// The score a scrambled word holds, without storing it.
std::int32_t ScoreOfWord(std::uint32_t word);
