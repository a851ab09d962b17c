// The savestates of one game: the module's pair, the rewind ring (kept when
// the game may be rewound), loads from outside, steps back, and the state
// lines of a replay, found again the way the recorded run found them; and the
// music of each moment, which the game's state does not hold, so that a
// moment the rewind or the quick slot brings back sounds as it did.
#pragma once

#include <cstdint>
#include <string>

#include "play/game_input.h"
#include "play/replay.h"
#include "play/savestates.h"

struct HostCall;
class IMiniGameHost;

class RunStates {
public:
    // A new game on `states`; the ring is kept only when `rewinds`.
    void start(const GameStates& states, bool rewinds);
    const GameStates& states() const { return states_; }
    // The game has come to rest (after Initialize, a load or a frame): the
    // ring takes the state it is in.
    void settled();
    // A state from outside the run (a file), carried into the recording;
    // false with the reason the game refused it, in a few words.
    bool loadOutside(const StateBytes& state, GameInput& input, std::string& error);
    // One step back through the ring: the newest state goes and the game
    // takes the one before; false when there is none before it.
    bool stepBack(GameInput& input);
    // Before a frame of no time: the state it leaves, kept when no ring
    // keeps it.
    void holdStill();
    // Loads the ring's newest state again (or the one held still), unrecorded,
    // after the player has drawn it with a frame of no time.
    void restoreTop();
    // A replay's state line; false with the reason it cannot be followed.
    bool replay(const ReplayEvent& e, GameInput& input, std::string& error);
    // The game now; false when the module cannot save.
    bool save(StateBytes& out) const { return states_.saveInto(out); }

    // [SECTION] The music of a moment
    // A new game's music is heard from its Initialize on.
    void newGame();
    // The game's music calls as the player hears them: its last PlayMusic
    // plays until a StopSound of that path. (A frame of no time is not heard.)
    void heard(const HostCall& c);
    // `state` went to the quick slot with the music heard now.
    void keptInQuickSlot(const StateBytes& state);
    // After a load: the loaded moment's music is made the one heard, through
    // `to` (the player's host, not the game's recorder: the game asked for
    // nothing). A state from outside that this run kept in the quick slot has
    // the music it was kept with; any other plays the music the game began
    // with, as every moment of play does.
    void restoreMusic(IMiniGameHost& to);

private:
    GameStates states_;
    RewindRing ring_;
    bool rewinds_ = false;
    bool holding_ = false; // scratch_ holds the state a frame of no time leaves
    StateBytes scratch_;
    // The music heard now, the game's first, the loaded moment's, and that
    // of the state kept in the quick slot (by its checksum).
    std::string music_, firstMusic_, momentMusic_, slotMusic_;
    float musicVolume_ = 1000.0f;
    std::uint32_t slotChecksum_ = 0;
    bool slotKept_ = false;
};
