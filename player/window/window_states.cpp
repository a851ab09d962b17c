// Savestates in the window: the quick slot and the rewind through the run
// driver, and the notice that tells of them.
//
// [SECTION] Quick slot and rewind
// [SECTION] The notice
#include "window/window_states.h"

#include "raster/text_drawer.h"

namespace {
constexpr Uint64 kNoticeMilliseconds = 2000;
constexpr PixelRect kNoticeBand{150, 78, 500, 34};
constexpr std::uint32_t kNoticeShade = 0xAA000000;
} // namespace

// [SECTION] Quick slot and rewind ------------------------------------------------------------

bool WindowStates::takeKey(SDL_Keycode key, bool down) {
    if (key != SDLK_F5 && key != SDLK_F9 && key != SDLK_BACKSPACE) {
        return false;
    }
    if (!game_.playerPlays) {
        if (down) {
            showNotice("Player_StatesOwnGame");
        }
        return true;
    }
    if (key == SDLK_BACKSPACE) {
        const bool can = static_cast<bool>(game_.driver.states().states());
        if (down && !can) {
            showNotice("Player_CannotRewind", "the game module has no savestates");
        }
        rewinding_ = down && can;
        return true;
    }
    if (!down) {
        return true;
    }
    if (key == SDLK_F5 && game_.ended) {
        showNotice("Player_StateNotSaved", "the game is over");
        return true;
    }
    const StateNotice n = key == SDLK_F5 ? game_.driver.quickSave() : game_.driver.quickLoad();
    showNotice(n.key, n.part);
    if (key == SDLK_F9 && !game_.driver.ended()) {
        game_.leaveEndScreen();
    }
    return true;
}

// [SECTION] The notice -----------------------------------------------------------------------
void WindowStates::showNotice(const std::string& key, const std::string& part) {
    notice_ = game_.text.words(part.empty() ? key : key + "|" + part);
    noticeUntil_ = SDL_GetTicks64() + kNoticeMilliseconds;
}

// After the screenshots, over the end screen or a copy of the game's frame
// (the one the other overlays are on, when they are drawn): the notice is the
// player's, not the game's. False when there is none.
bool WindowStates::drawNotice(bool overOverlays) {
    if (notice_.empty() || SDL_GetTicks64() >= noticeUntil_) {
        notice_.clear();
        return false;
    }
    if (!game_.ended && !overOverlays) {
        CopyGameFrame(game_.raster, game_.over);
    }
    game_.over.useWholeScreen();
    game_.over.fillRect(kNoticeBand, kNoticeShade);
    game_.text.drawCentred(game_.over, notice_, kNoticeBand.x + kNoticeBand.w / 2, kNoticeBand.y + 7, 18, false,
                           0xFFFFFFFF);
    return true;
}
