// The game in the window as the window's parts share it: the run and what it
// draws into and plays through, the end screen once a game has ended, the
// game keys held down, the pause, and whether the window plays on. The loop
// (window_play.cpp) owns it; the savestates, the player's comforts and the
// window's events act on it, each in a file of its own below the loop.
#pragma once

#include <SDL.h>

#include <optional>
#include <set>

#include "raster/raster.h"
#include "screens/screens.h"
#include "setup.h" // PlayerRun

class KeyMap;
class NoteOnce;
class SoundPlayer;
class TextDrawer;
struct WindowScreen;

// What a run in the window plays with, all set up before its first game.
struct WindowParts {
    PlayerRun& run; // opened: the options settled, the module loaded
    const KeyMap& keys;
    WindowScreen& screen;
    NoteOnce& notes;
    Raster& raster; // the game draws into it
    TextDrawer& text;
    SoundPlayer& sound;
};

struct WindowGame {
    explicit WindowGame(const WindowParts& parts);
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // The first key press, click or controller button takes the controls
    // hint away, and a game that waited for it begins with it.
    void playerPressed();
    // The game keys still down, let go as the game would hear them released.
    void releaseAll();
    // A state loaded or a rewind on the end screen takes the game back into play.
    void leaveEndScreen();

    PlayerRun& driver; // the run driver, which plays the game
    const KeyMap& keys;
    WindowScreen& screen;
    Raster& raster; // the game's picture, as it drew it
    Raster over;    // a copy of it with the player's own screens over it
    TextDrawer& text;
    SoundPlayer& sound;
    // Only the player's own play takes keys and mouse from the window.
    const bool playerPlays;

    std::optional<EndScreen> ended;
    std::set<int> held; // game keys down, released if the window loses focus
    bool running = true, playAgain = false;
    bool paused = false;
    bool hint = false; // the controls hint, until the first press
    Uint64 last = 0;   // the performance counter at the last frame's step
};
