// Savestates in the window: F5 and F9 on the quick slot, Backspace held to
// rewind (the run driver does each), during play and from the end screen
// back into the game, and the notice at the top of the view that tells what
// happened.
#pragma once

#include <SDL.h>

#include <string>

#include "window/window_game.h"

class WindowStates {
public:
    explicit WindowStates(WindowGame& game) : game_(game) {}
    WindowStates(const WindowStates&) = delete;
    WindowStates& operator=(const WindowStates&) = delete;

    // F5, F9 and Backspace, during play and on the end screen; true when the
    // key was one of them. Where one cannot act, the notice says why.
    bool takeKey(SDL_Keycode key, bool down);
    // Backspace is held, and the game has savestates to rewind through.
    bool rewinding() const { return rewinding_; }
    // The window lost the focus: no key is held any more.
    void stopRewinding() { rewinding_ = false; }

    // The notice of the strings table's `key` (with `part` for its blank),
    // for two seconds.
    void showNotice(const std::string& key, const std::string& part = {});
    // Draws the notice, if one shows, over the player's picture; false when
    // there is none.
    bool drawNotice(bool overOverlays);

private:
    WindowGame& game_;
    bool rewinding_ = false;
    std::string notice_;
    Uint64 noticeUntil_ = 0; // the notice shows until this tick
};
