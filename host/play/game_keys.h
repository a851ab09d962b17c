// The keys every player presses beyond those the game reads (the boundary
// header names those), and the one table of a controller's face buttons by
// their place on the pad, which the window's controllers and the frontend
// core both use.
#pragma once

#include "ravelmoor/minigame.h" // the key messages and the game's key codes

// The up and down arrows' and Enter's codes: keys a keys file may name and
// the players send, though the game reads none of them.
constexpr int kVkEnter = 13, kVkUp = 38, kVkDown = 40;

// A face button by where it sits, whatever its label.
enum class PadPlace { South, West, North, East };

struct PadButtonKey {
    PadPlace place;
    int key; // the game key it presses
};

// The bottom button jumps, the left strikes low, the top high, the right medium.
constexpr PadButtonKey kPadButtonKeys[] = {
    {PadPlace::South, static_cast<int>(kKeySpace)},
    {PadPlace::West, static_cast<int>(kKeyD)},
    {PadPlace::North, static_cast<int>(kKeyA)},
    {PadPlace::East, static_cast<int>(kKeyS)},
};

// The game key a face button presses.
constexpr int PadKeyOf(PadPlace place) {
    for (const PadButtonKey& b : kPadButtonKeys) {
        if (b.place == place) {
            return b.key;
        }
    }
    return -1;
}
