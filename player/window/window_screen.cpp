// The player's window: opening it with a vsynced renderer (or a software one)
// on a driver that shows something, at a scale that fits the desktop, the
// picture's streaming texture and the letterboxed present.
#include "window/window_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raster/raster.h"

namespace {
// SDL's video drivers that run without showing anything.
bool ShowsNothing(const char* driver) {
    // A null name means no driver is current; it is tested first because strcmp may not be given
    // null.
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The largest scale up to `asked` whose window fits the desktop's usable area.
int FittingScale(int asked) {
    SDL_Rect usable{};
    // At scale 1 or below there is nothing to bring down, so the desktop is not asked. If its size
    // cannot be had, the asked scale stands.
    if (asked <= 1 || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return asked;
    }
    // Whole divisions: a usable area of 2560 × 1400 gives min(3, 2) = 2. The floor of 1 holds even
    // on a desktop smaller than the picture.
    const int fits = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));
    if (asked > fits) {
        std::fprintf(stderr,
                     "ravelmoor-play: --scale %d does not fit the desktop (%d x %d): the window opens at scale %d\n",
                     asked, usable.w, usable.h, fits);
        return fits;
    }
    return asked;
}
} // namespace

SDL_Texture* MakePictureTexture(SDL_Renderer* renderer) {
    // The raster's words are SDL's ARGB8888: they go in as they are, and
    // replace whatever is under them.
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (t != nullptr) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    return t;
}

void DrawPicture(SDL_Renderer* renderer, SDL_Texture* texture, const std::uint32_t* pixels, const Letterbox& box) {
    // Null means the whole texture, so pixels must hold a full picture. The pitch is the length of
    // a row in bytes, not in pixels.
    SDL_UpdateTexture(texture, nullptr, pixels, static_cast<int>(Raster::kPitch));
    // A clip rectangle left on the renderer by other drawing would cut the copy below.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // Whole multiples stay sharp; anything else is smoothed.
    SDL_SetTextureScaleMode(texture, box.w % kScreenWidth == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect dst{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
}

bool FitWindowSize(int& w, int& h, int usableW, int usableH) {
    // A desktop without a size counts as a fit, which also keeps zero out of the factors below.
    if (usableW <= 0 || usableH <= 0 || (w <= usableW && h <= usableH)) {
        return false;
    }
    // The kept shape, at the largest size that fits both ways.
    const double shrink = std::min(static_cast<double>(usableW) / w, static_cast<double>(usableH) / h);
    // A window of 1600 × 1200 on 1200 × 1000 has the factors 0.75 and 0.83; the smaller one makes
    // it 1200 × 900.
    w = std::min(usableW, std::max(kScreenWidth / 4, static_cast<int>(w * shrink)));
    // The quarter-size floor can bend the shape: 4000 × 200 on 1000 × 800 shrinks by 0.25 to a
    // height of 50, raised to 150. The usable size is applied last, so it wins over the floor.
    h = std::min(usableH, std::max(kScreenHeight / 4, static_cast<int>(h * shrink)));
    return true;
}

// Released in the reverse order of making, since the texture belongs to the renderer and the
// renderer to the window. The null checks cover an open that stopped part way.
WindowScreen::~WindowScreen() {
    if (picture != nullptr) {
        SDL_DestroyTexture(picture);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    // This shuts down all of SDL, so whatever else uses SDL must be done before this object goes.
    SDL_Quit();
}

// A failed step returns at once and leaves what was already made to the destructor. Call it once
// per object: the handles are overwritten without being released.
bool WindowScreen::open(const Options& o, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // SDL_Init can succeed on such a driver, and the game would then run unseen, so this is
    // checked before a window is made.
    if (const char* driver = SDL_GetCurrentVideoDriver(); ShowsNothing(driver)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        const char* display = std::getenv("DISPLAY");
        // The first cause that applies is told: a driver asked for by name, then a display that
        // was set, then none. An empty variable counts as unset.
        const std::string why =
            asked != nullptr && *asked != '\0'       ? "SDL_VIDEODRIVER=" + std::string(asked) + " asks for it"
            : display != nullptr && *display != '\0' ? "no display server answers on DISPLAY=" + std::string(display)
                                                     : std::string("DISPLAY is not set");
        error = std::string("no window can be shown: SDL's \"") + driver + "\" video driver shows nothing (" + why +
                "); run with --headless to play without a window";
        return false;
    }
    const int scale = o.fullscreen ? o.scale : FittingScale(o.scale);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Both sides must be kept for the size to count; it then takes the place of the scale.
    const bool sized = o.windowWidth > 0 && o.windowHeight > 0; // the size the settings kept
    openedWidth = sized ? o.windowWidth : kScreenWidth * scale;
    openedHeight = sized ? o.windowHeight : kScreenHeight * scale;
    // A kept size from a larger desktop is brought down as a scale is.
    if (SDL_Rect usable{}; sized && !o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
                           FitWindowSize(openedWidth, openedHeight, usable.w, usable.h)) {
        // The fit has already changed the opened size in place, so the options still hold the old
        // numbers for this line. resizedTo compares with the reduced size, and an untouched window
        // does not pass for one the player resized.
        std::fprintf(stderr,
                     "ravelmoor-play: the kept window size %d x %d does not fit the desktop (%d x %d): the window "
                     "opens at %d x %d\n",
                     o.windowWidth, o.windowHeight, usable.w, usable.h, openedWidth, openedHeight);
    }
    window =
        SDL_CreateWindow("Ravelmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openedWidth, openedHeight, flags);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The same quarter-size floor as in FitWindowSize.
    SDL_SetWindowMinimumSize(window, kScreenWidth / 4, kScreenHeight / 4);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software fallback does not ask for vsync, so the flag is read back from the renderer
    // that was really made.
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    // A failed display index falls back to display 0. A rate of 0 means the display does not say,
    // and the default of 60 stays.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate = std::clamp(mode.refresh_rate, 24, 500);
    }
    picture = MakePictureTexture(renderer);
    if (picture == nullptr) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    return true;
}

Letterbox WindowScreen::letterbox() const {
    int ow = 0, oh = 0;
    // The output size is in pixels and can differ from the window's size on a high-density
    // display. It is asked anew on each call, so a resize shows at the next present.
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    return FitScreen(ow, oh);
}

bool WindowScreen::resizedTo(int& w, int& h) const {
    // A full-screen or minimized size is not one the player dragged the window to. The desktop
    // full-screen flag contains the bit tested here.
    if (window == nullptr || (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) {
        return false;
    }
    SDL_GetWindowSize(window, &w, &h);
    // w and h are filled in even when the answer is false here; only the early return leaves them
    // alone.
    return w != openedWidth || h != openedHeight;
}

void WindowScreen::toScreen(int wx, int wy, int& sx, int& sy) const {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_GetWindowSize(window, &ww, &wh);
    // The point is in window units and the letterbox in output pixels, so both sizes are handed
    // over.
    WindowToScreen(FitScreen(ow, oh), ow, oh, ww, wh, wx, wy, sx, sy);
}

void WindowScreen::present(const std::uint32_t* pixels) {
    DrawPicture(renderer, picture, pixels, letterbox());
    SDL_RenderPresent(renderer);
}
