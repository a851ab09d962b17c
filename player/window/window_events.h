// The window's events as the game's messages: keys through the key map and
// the mouse at screen points while the player plays, Enter and clicks on the
// end screen, F11 for the whole screen and Escape to leave; the pause, the
// player's own keys, the controllers and the savestate keys go to their own
// parts first.
#pragma once

#include <SDL.h>

#include "window/window_comforts.h"
#include "window/window_game.h"
#include "window/window_states.h"

class WindowEvents {
public:
    WindowEvents(WindowGame& game, WindowComforts& comforts, WindowStates& states)
        : game_(game), comforts_(comforts), states_(states) {}
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // Every event waiting in SDL's queue.
    void handle();

private:
    void keyDown(const SDL_KeyboardEvent& e);
    void keyUp(const SDL_KeyboardEvent& e);
    void mouseMotion(const SDL_MouseMotionEvent& e);
    void mouseButton(const SDL_MouseButtonEvent& e);

    WindowGame& game_;
    WindowComforts& comforts_;
    WindowStates& states_;
};
