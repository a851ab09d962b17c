// What the ground needs from the roof. The client object the host drives
// (src/client/client.cpp) keeps the host pointer and the scrambled score word;
// it binds the two references declared here to its own members, and the ground
// and every room above it reach the two only through these. Nothing here is a
// call into the roof: the ground reads and writes the client's members in place.
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h"

// The host pointer the client object keeps, null until Initialize hands one
// over. Every host call reads it, so it is read in place, not through a call.
extern IMiniGameHost* const& g_clientHost;
inline IMiniGameHost* Host() {
    return g_clientHost;
}

// The score word the client object keeps, scrambled. The score store
// (world/score.cpp) is the only code that reads or writes it.
extern std::uint32_t& g_clientScoreWord;
