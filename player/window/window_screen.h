// The window the player plays in: SDL's window and renderer, the one
// streaming texture the raster's 800 × 600 picture goes into each frame, the
// letterboxed present, and window points to screen points.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "options.h"
#include "window/letterbox.h"

// Brings a window of w × h down to fit a desktop whose usable area is
// usableW × usableH, keeping its shape; false, w and h as they were, when it
// fits already (or the desktop gives no size).
bool FitWindowSize(int& w, int& h, int usableW, int usableH);

// The picture's streaming texture (ARGB8888, the raster's own words) for
// `renderer`; null with SDL's reason in SDL_GetError.
SDL_Texture* MakePictureTexture(SDL_Renderer* renderer);
// One upload of a raster's picture (800 × 600 words, 0xFFRRGGBB) into that
// texture, drawn by SDL into `box` on the renderer's target over black bars;
// not presented.
void DrawPicture(SDL_Renderer* renderer, SDL_Texture* texture, const std::uint32_t* pixels, const Letterbox& box);

struct WindowScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr; // the 800 × 600 picture, streamed in once a frame
    bool vsync = false;             // what the renderer claims; the frame step does not rely on it
    int refreshRate = 60;           // the display's, in frames a second (60 when it does not say)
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
    // Shows a raster's picture (800 × 600 words, 0xFFRRGGBB) letterboxed in
    // the window: one upload into the streaming texture, scaled by SDL.
    void present(const std::uint32_t* pixels);
};
