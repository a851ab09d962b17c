// The window the player plays in: SDL's window and renderer, the game's
// 800 × 600 screen texture and the player's copy of it, the letterboxed
// present, window points to screen points, and screenshots.
#pragma once

#include <SDL.h>

#include <string>

#include "options.h"
#include "window/letterbox.h"

// Brings a window of w × h down to fit a desktop whose usable area is
// usableW × usableH, keeping its shape; false, w and h as they were, when it
// fits already (or the desktop gives no size).
bool FitWindowSize(int& w, int& h, int usableW, int usableH);

struct WindowScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;    // the game's 800 × 600 screen
    SDL_Texture* endScreen = nullptr; // the last frame with the player's own screen over it (end, pause, hint)
    bool vsync = false;               // what the renderer claims; the frame step does not rely on it
    int refreshRate = 60;             // the display's, in frames a second (60 when it does not say)
    int openedWidth = 0, openedHeight = 0;

    WindowScreen() = default;
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // Starts SDL's video and opens the window; false with a one-line reason,
    // also when SDL's video driver shows nothing ("offscreen" or "dummy": a
    // DISPLAY with no server behind it). A --scale too large for the desktop
    // is brought down to the largest that fits, with a line that says so; so
    // is a window size kept from a larger desktop.
    bool open(const Options& o, std::string& error);
    Letterbox letterbox() const;
    // The window's size, when it is not full screen and is not the size it
    // opened at.
    bool resizedTo(int& w, int& h) const;
    // A window point to a screen point.
    void toScreen(int wx, int wy, int& sx, int& sy) const;
    // Shows `what` letterboxed in the window.
    void present(SDL_Texture* what);
    // The current target's 800 × 600 pixels as PNG.
    bool screenshot(const std::string& file, std::string& error);
};
