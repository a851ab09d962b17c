// A game's savestates, its rewind ring and a replay's state lines.
#include "play/run_states.h"

void RunStates::start(const GameStates& states, bool rewinds) {
    states_ = states;
    rewinds_ = rewinds && static_cast<bool>(states);
    holding_ = false;
    ring_.clear();
}

void RunStates::settled() {
    if (rewinds_ && states_.saveInto(scratch_)) {
        ring_.push(scratch_);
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
    settled();
    return true;
}

bool RunStates::stepBack(GameInput& input) {
    if (ring_.size() < 2) {
        return false;
    }
    ring_.pop();
    ring_.top(scratch_);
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
    return input.load(states_, scratch_, false);
}
