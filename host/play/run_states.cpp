// A game's savestates, its rewind ring, a replay's state lines and the music
// of each moment.
//
// [SECTION] States
// [SECTION] The music of a moment
#include "play/run_states.h"

#include "module/recording_host.h"
#include "ravelmoor/minigame.h"

// [SECTION] States ----------------------------------------------------------------------------

void RunStates::start(const GameStates& states, bool rewinds) {
    states_ = states;
    rewinds_ = rewinds && static_cast<bool>(states);
    holding_ = false;
    ring_.clear();
}

void RunStates::settled() {
    if (rewinds_ && states_.saveInto(scratch_)) {
        ring_.push(scratch_, music_);
    }
}

bool RunStates::loadOutside(const StateBytes& state, GameInput& input, std::string& error) {
    if (!states_) {
        error = "the module does not export " RAVELMOOR_LOAD_STATE_SYMBOL;
        return false;
    }
    if (!input.load(states_, state, true)) {
        StateBytes own;
        states_.saveInto(own);
        error = RefusalReason(state, own);
        return false;
    }
    const bool kept = slotKept_ && StateChecksumOf(state) == slotChecksum_;
    momentMusic_ = kept ? slotMusic_ : firstMusic_;
    settled();
    return true;
}

bool RunStates::stepBack(GameInput& input) {
    if (ring_.size() < 2) {
        return false;
    }
    ring_.pop();
    ring_.top(scratch_);
    momentMusic_ = ring_.topMusic();
    return input.load(states_, scratch_, false);
}

void RunStates::holdStill() {
    holding_ = !rewinds_ && states_.saveInto(scratch_);
}

void RunStates::restoreTop() {
    if (holding_) {
        states_.loadFrom(scratch_);
        holding_ = false;
    } else if (!ring_.empty()) {
        ring_.top(scratch_);
        states_.loadFrom(scratch_);
    }
}

bool RunStates::replay(const ReplayEvent& e, GameInput& input, std::string& error) {
    if (!states_) {
        error = "the replay loads a state, and the module does not export " RAVELMOOR_LOAD_STATE_SYMBOL;
        return false;
    }
    if (!e.state.empty()) {
        if (!input.load(states_, e.state, true)) {
            StateBytes own;
            states_.saveInto(own);
            error = "the state it carries for frame " + std::to_string(e.frame) + ": " + RefusalReason(e.state, own);
            return false;
        }
        momentMusic_ = firstMusic_;
        settled();
        return true;
    }
    // A step back: the run left its newest state for an older one.
    ring_.pop();
    if (!ring_.popTo(e.checksum)) {
        error = "it rewinds before frame " + std::to_string(e.frame) + " to state " + ChecksumText(e.checksum) +
                ", which this run has not been through";
        return false;
    }
    ring_.top(scratch_);
    momentMusic_ = ring_.topMusic();
    return input.load(states_, scratch_, false);
}

// [SECTION] The music of a moment -------------------------------------------------------------
namespace {
// Whether a StopSound of `b` stops what plays under `a`: the players match
// paths with \ read as / and the letters A to Z in either case.
bool SameSoundPath(const std::string& a, const std::string& b) {
    const auto fold = [](char c) {
        return c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

void RunStates::newGame() {
    music_.clear();
    firstMusic_.clear();
    momentMusic_.clear();
}

void RunStates::heard(const HostCall& c) {
    if (c.op == HostOp::PlayMusic) {
        music_ = c.text;
        musicVolume_ = c.volume;
        if (firstMusic_.empty()) {
            firstMusic_ = c.text;
            momentMusic_.reserve(firstMusic_.size()); // a load takes it without an allocation
        }
    } else if (c.op == HostOp::StopSound && !music_.empty() && SameSoundPath(music_, c.text)) {
        music_.clear();
    }
}

void RunStates::keptInQuickSlot(const StateBytes& state) {
    slotKept_ = true;
    slotChecksum_ = StateChecksumOf(state);
    slotMusic_ = music_;
}

void RunStates::restoreMusic(IMiniGameHost& to) {
    if (momentMusic_ == music_) {
        return; // it plays on as it was
    }
    if (!music_.empty()) {
        to.StopSound(music_);
    }
    if (!momentMusic_.empty()) {
        to.PlayMusic(momentMusic_, musicVolume_);
    }
    music_ = momentMusic_;
}
