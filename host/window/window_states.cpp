// Savestates in the window: F5 and F9 on the quick slot, Backspace held to
// rewind (the run driver does each), during play and from the end screen
// back into the game, and the notice at the top of the view that tells what
// happened.
//
// [SECTION] Quick slot and rewind
// [SECTION] The notice
#include <SDL.h>

#include "raster/text_drawer.h"
#include "window/window_play.h"
#include "window/window_screen.h"

namespace {
constexpr Uint64 kNoticeMilliseconds = 2000;
constexpr PixelRect kNoticeBand{150, 78, 500, 34};
constexpr std::uint32_t kNoticeShade = 0xAA000000;
} // namespace

// [SECTION] Quick slot and rewind ------------------------------------------------------------

// F5, F9 and Backspace, during play and on the end screen; true when the key
// was one of them. Where one cannot act, the notice says why.
bool WindowPlay::stateKey(SDL_Keycode key, bool down) {
    if (key != SDLK_F5 && key != SDLK_F9 && key != SDLK_BACKSPACE) {
        return false;
    }
    if (!playerPlays_) {
        if (down) {
            showNotice("Player_StatesOwnGame");
        }
        return true;
    }
    if (key == SDLK_BACKSPACE) {
        const bool can = static_cast<bool>(run_.states().states());
        if (down && !can) {
            showNotice("Player_CannotRewind", "the game module has no savestates");
        }
        rewinding_ = down && can;
        return true;
    }
    if (!down) {
        return true;
    }
    if (key == SDLK_F5 && ended_) {
        showNotice("Player_StateNotSaved", "the game is over");
        return true;
    }
    const StateNotice n = key == SDLK_F5 ? run_.quickSave() : run_.quickLoad();
    showNotice(n.key, n.part);
    if (key == SDLK_F9 && !run_.ended()) {
        leaveEndScreen();
    }
    return true;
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
    if (!ended_ && !overOverlays) {
        CopyGameFrame(raster_, over_);
    }
    over_.useWholeScreen();
    over_.fillRect(kNoticeBand, kNoticeShade);
    text_.drawCentred(over_, notice_, kNoticeBand.x + kNoticeBand.w / 2, kNoticeBand.y + 7, 18, false, 0xFFFFFFFF);
    return true;
}
