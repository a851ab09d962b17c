// Savestates in the window: F5 and F9 on the quick slot, Backspace held to
// rewind (the run driver does each), and the notice at the top of the view
// that tells what happened.
//
// [SECTION] Quick slot and rewind
// [SECTION] The notice
#include <SDL.h>

#include "media/text_drawer.h"
#include "render/renderer.h"
#include "window/window_play.h"
#include "window/window_screen.h"

namespace {
constexpr Uint64 kNoticeMilliseconds = 2000;
constexpr SDL_Rect kNoticeBand{150, 78, 500, 34};
} // namespace

// [SECTION] Quick slot and rewind ------------------------------------------------------------

// F5, F9 and Backspace while the player plays; true when the key was one of them.
bool WindowPlay::stateKey(SDL_Keycode key, bool down) {
    if (!playerPlays_ || ended_) {
        return false;
    }
    switch (key) {
    case SDLK_F5:
        if (down) {
            const StateNotice n = run_.quickSave();
            showNotice(n.key, n.part);
        }
        return true;
    case SDLK_F9:
        if (down) {
            const StateNotice n = run_.quickLoad();
            showNotice(n.key, n.part);
        }
        return true;
    case SDLK_BACKSPACE:
        rewinding_ = down;
        return true;
    default:
        return false;
    }
}

// [SECTION] The notice -----------------------------------------------------------------------
void WindowPlay::showNotice(const std::string& key, const std::string& part) {
    notice_ = text_.words(part.empty() ? key : key + "|" + part);
    noticeUntil_ = SDL_GetTicks64() + kNoticeMilliseconds;
}

// After the screenshots, over the end screen or a copy of the game's frame
// (the one the other overlays are on, when they are drawn): the notice is the
// player's, not the game's. False when there is none.
bool WindowPlay::drawNotice(bool overOverlays) {
    if (notice_.empty() || SDL_GetTicks64() >= noticeUntil_) {
        notice_.clear();
        return false;
    }
    SDL_Renderer* r = screen_.renderer;
    SDL_SetRenderTarget(r, screen_.endScreen);
    SDL_RenderSetClipRect(r, nullptr);
    if (!ended_ && !overOverlays) {
        SDL_RenderCopy(r, screen_.screen, nullptr, nullptr);
    }
    renderer_.useWholeScreen();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 170);
    SDL_RenderFillRect(r, &kNoticeBand);
    text_.drawCentred(renderer_, notice_, kNoticeBand.x + kNoticeBand.w / 2, kNoticeBand.y + 7, 18, false, 0xFFFFFFFF);
    return true;
}
