// Savestates in the player: the module's optional save and load, state files
// written whole or not at all, the quick slot's place, the reasons a state is
// refused, and the rewind ring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ravelmoor/minigame.h"

using StateBytes = std::vector<std::uint8_t>;

// The module's savestate pair; false when the module has none.
struct GameStates {
    SaveMiniGameStateFn save = nullptr;
    LoadMiniGameStateFn load = nullptr;

    explicit operator bool() const { return save != nullptr && load != nullptr; }
    // The whole game into `out` (resized to fit); false before Initialize.
    bool saveInto(StateBytes& out) const;
    // Replaces the game; false, and nothing changed, when it is refused.
    bool loadFrom(const StateBytes& state) const;
};

// The checksum word of a state's header (the state's own name in replays).
std::uint32_t StateChecksumOf(const StateBytes& state);
// Eight hex digits.
std::string ChecksumText(std::uint32_t checksum);

// Reads a state file; false with "cannot read state file PATH" and the like.
bool ReadStateFile(const std::string& path, StateBytes& out, std::string& error);
// Writes a state file whole or not at all: a temporary file beside it, then a
// rename over it. Missing folders are made.
bool WriteStateFile(const std::string& path, const StateBytes& state, std::string& error);
// Why the game would not take `state`, in a few words, judged by its header
// against a state of the running game (`own`): not a state, another format
// version, the wrong size, or damaged.
std::string RefusalReason(const StateBytes& state, const StateBytes& own);

// The quick slot: $XDG_DATA_HOME/ravelmoor/states/quick.state, with
// ~/.local/share for an unset XDG_DATA_HOME.
std::string QuickSlotPath();

// The states of the last frames, newest on top, in one block allocated at the
// first push: kRewindStates of them, so rewinding reaches back 40 s at 60
// frames a second and 10 s at 240, in about 10 MB for states of some 4 KB.
// Each is kept with the music heard at its moment, which the game's state
// does not hold: a rewound moment sounds as it did.
constexpr std::size_t kRewindStates = 2400;

class RewindRing {
public:
    // The newest state; the oldest goes when the ring is full.
    void push(const StateBytes& state, const std::string& music = {});
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }
    // The newest state, copied into `out`.
    void top(StateBytes& out) const;
    std::uint32_t topChecksum() const;
    // The music heard with the newest state ("" for none).
    const std::string& topMusic() const;
    void pop();
    // Pops states until the newest has `checksum`; false, leaving the ring
    // empty, if none has.
    bool popTo(std::uint32_t checksum);

private:
    const std::uint8_t* at(std::size_t fromTop) const;

    std::vector<std::uint8_t> block_;
    std::vector<std::string> music_; // one a slot, beside the block
    std::size_t stateSize_ = 0;
    std::size_t newest_ = 0; // slot of the newest state
    std::size_t count_ = 0;
};
