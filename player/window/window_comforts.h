// What the player adds around the game in the window: the pause (by key, by
// Start, and by itself when the window loses the focus or is minimised), the
// player's own keys for the pause and the volume, the controllers' presses as
// the game's keys, and what it draws over its copy of the game's frame.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "options.h"
#include "window/controller.h"
#include "window/volume.h"
#include "window/window_game.h"

class WindowComforts {
public:
    // The volume starts as the run's options set it.
    WindowComforts(WindowGame& game, const Options& o);
    WindowComforts(const WindowComforts&) = delete;
    WindowComforts& operator=(const WindowComforts&) = delete;

    // Starts the controllers; false with a reason when there are none to be
    // had, `note` getting a mappings file that was passed over.
    bool openControllers(std::string& why, std::string* note) { return pads_.open(why, note); }

    // The pause, and while paused a frame of the pause screen in place of the game's.
    void setPaused(bool paused);
    void showPaused();
    // The window's own event pausing the player's game.
    void autoPause(const SDL_WindowEvent& e);
    // P and Pause, the volume keys and M; true when `key` was one of them.
    bool playerKey(SDL_Keycode key);
    // A controller's event, its presses sent to the game.
    void padEvent(const SDL_Event& e);
    // The pause screen, the controls hint and the volume note over the game;
    // false when there is nothing to draw.
    bool drawOverlays();

    // The volume as the player left it, and whether the keys changed it.
    const Volume& volume() const { return volume_; }
    bool volumeChanged() const { return volumeChanged_; }

private:
    WindowGame& game_;
    Controllers pads_;
    std::vector<PadAction> padActions_;
    Volume volume_;
    bool volumeChanged_ = false;
    Uint64 volumeNoteUntil_ = 0; // the volume note shows until this tick
};
