// The one way the player hands the game its input and its time: every key,
// mouse event, loaded state and Update goes through here, so that a
// recording holds exactly what the game was given, in the order it was given.
#pragma once

#include <cstdint>

#include "play/replay.h"
#include "play/savestates.h"
#include "ravelmoor/minigame.h"

class GameInput {
public:
    // `record` may be null (nothing is recorded).
    GameInput(IMiniGameClient* client, ReplayWriter* record) : client_(client), record_(record) {}

    // A new game (play again) starts counting its frames afresh.
    void restart(IMiniGameClient* client) {
        client_ = client;
        frame_ = 0;
    }

    void key(std::uint32_t message, std::uint32_t key) {
        if (record_ != nullptr) {
            record_->key(message, key);
        }
        client_->HandleKey(message, key);
    }
    void mouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
        if (record_ != nullptr) {
            record_->mouse(message, x, y);
        }
        client_->HandleMouse(message, 0, x, y);
    }
    // A replay's key or mouse event (its state events are the run's to find).
    void deliver(const ReplayEvent& e) {
        if (e.kind == ReplayEvent::Key) {
            key(e.message, e.key);
        } else if (e.kind == ReplayEvent::Mouse) {
            mouse(e.message, e.x, e.y);
        }
    }
    // A state loaded between frames, recorded by its checksum; `carry` writes
    // the state into the recording too, for one from outside the run. False,
    // with nothing recorded, when the game refuses it.
    bool load(const GameStates& states, const StateBytes& state, bool carry) {
        if (!states.loadFrom(state)) {
            return false;
        }
        if (record_ != nullptr) {
            record_->state(StateChecksumOf(state), carry ? &state : nullptr);
        }
        return true;
    }
    // The next frame's Update; returns its number (from 1).
    long update(double seconds) {
        ++frame_;
        if (record_ != nullptr) {
            record_->update(frame_, seconds);
        }
        client_->Update(seconds);
        return frame_;
    }
    // Frames updated so far.
    long frame() const { return frame_; }

private:
    IMiniGameClient* client_;
    ReplayWriter* record_;
    long frame_ = 0;
};
