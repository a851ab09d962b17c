// Plays on from a loaded state against the checking host, as a host that
// took the state from anywhere would: the fuzz target and the tests of
// crafted states share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "checking_host.h"

// Plays `frames` frames with keys, pointer moves and steps chosen by the bytes
// of `pattern`, and returns the first thing that went wrong: a promise the
// host saw broken, a world invariant, or a game that can no longer be saved
// (tried every tenth frame and after the last).
// Empty when everything held (a host that aborts on a broken promise ends
// the run there instead).
std::string PlayLoadedGame(CheckingHost& host, const std::uint8_t* pattern, std::size_t size, int frames);
