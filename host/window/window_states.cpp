// Savestates in the window: the state a game starts from, the states asked
// for after frames, a replay's state lines, F5 and F9 on the quick slot,
// Backspace held to rewind, and the notice at the top of the view that
// tells what happened.
//
// [SECTION] A game's states
// [SECTION] Quick slot and rewind
// [SECTION] The notice
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "media/text_drawer.h"
#include "module/session.h"
#include "play/player_host.h"
#include "play/savestates.h"
#include "render/renderer.h"
#include "setup.h"
#include "window/window_play.h"
#include "window/window_screen.h"

namespace {
constexpr Uint64 kNoticeMilliseconds = 2000;
constexpr SDL_Rect kNoticeBand{150, 78, 500, 34};
} // namespace

// [SECTION] A game's states ------------------------------------------------------------------

// After Initialize: the module's pair, the ring when the game may be rewound,
// and on the first game the state --load-state names (a state the game
// refuses ends the run with status 2).
void WindowPlay::startStates(bool first) {
    const GameStates states{session_.saveState(), session_.loadState()};
    states_.start(states, playerPlays_ || replay_.rewinds);
    if (!states && (!o_.loadStatePath.empty() || !o_.saveStates.empty())) {
        WindowFail("the module does not export " RAVELMOOR_SAVE_STATE_SYMBOL " and " RAVELMOOR_LOAD_STATE_SYMBOL);
        status_ = 2;
        running_ = false;
        return;
    }
    if (first && !o_.loadStatePath.empty()) {
        StateBytes state;
        std::string why;
        if (!ReadStateFile(o_.loadStatePath, state, why)) {
            WindowFail(why);
        } else if (!states_.loadOutside(state, input_, why)) {
            WindowFail("state file " + o_.loadStatePath + ": " + why);
        } else {
            return;
        }
        status_ = 2;
        running_ = false;
        return;
    }
    states_.settled();
}

// The states --save-state asks for after this frame, and the ring's newest.
void WindowPlay::afterGameFrame() {
    for (const StateSaveRequest& s : o_.saveStates) {
        if (s.frame != frame_) {
            continue;
        }
        StateBytes state;
        std::string error;
        if (!states_.save(state)) {
            WindowFail("cannot save the game's state after frame " + std::to_string(frame_));
            status_ = 1;
        } else if (!WriteStateFile(s.file, state, error)) {
            WindowFail(error);
            status_ = 1;
        } else {
            std::fprintf(InfoStream(o_), "state: %s (frame %ld, checksum %s)\n", s.file.c_str(), frame_,
                         ChecksumText(StateChecksumOf(state)).c_str());
            std::fflush(InfoStream(o_));
        }
    }
    states_.settled();
}

// A replay's event; a state line it cannot follow stops the run with status 3.
void WindowPlay::deliverReplayed(const ReplayEvent& e) {
    if (!running_) {
        return;
    }
    if (e.kind != ReplayEvent::State) {
        input_.deliver(e);
        return;
    }
    std::string why;
    if (!states_.replay(e, input_, why)) {
        WindowFail(o_.replayPath + ": the replay cannot go on: " + why);
        status_ = 3;
        running_ = false;
    }
}

// [SECTION] Quick slot and rewind ------------------------------------------------------------

// F5, F9 and Backspace while the player plays; true when the key was one of them.
bool WindowPlay::stateKey(SDL_Keycode key, bool down) {
    if (!playerPlays_ || ended_) {
        return false;
    }
    switch (key) {
    case SDLK_F5:
        if (down) {
            quickSave();
        }
        return true;
    case SDLK_F9:
        if (down) {
            quickLoad();
        }
        return true;
    case SDLK_BACKSPACE:
        rewinding_ = down;
        return true;
    default:
        return false;
    }
}

void WindowPlay::quickSave() {
    StateBytes state;
    std::string error;
    if (!states_.save(state)) {
        showNotice("Player_StateNotSaved", "the game module has no savestates");
    } else if (!WriteStateFile(QuickSlotPath(), state, error)) {
        showNotice("Player_StateNotSaved", error);
    } else {
        showNotice("Player_StateSaved");
    }
}

// A quick slot that is missing or refused leaves the game as it was.
void WindowPlay::quickLoad() {
    const std::string path = QuickSlotPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        showNotice("Player_StateMissing");
        return;
    }
    StateBytes state;
    std::string why;
    if (!states_.states()) {
        showNotice("Player_StateRefused", "the game module has no savestates");
    } else if (!ReadStateFile(path, state, why) || !states_.loadOutside(state, input_, why)) {
        showNotice("Player_StateRefused", why);
    } else {
        showNotice("Player_StateLoaded");
    }
}

// One frame back while Backspace is held, or none once the ring reaches no
// further. The state the game is in is shown by a frame of no time, which is
// neither heard, traced nor counted, and then loaded again, so that the game
// goes on from it exactly.
void WindowPlay::rewindStep() {
    if (!states_.states()) {
        return;
    }
    states_.stepBack(input_);
    auto listener = std::move(host_->listener);
    host_->listener = nullptr;
    host_->setQuiet(true);
    session_.client()->Update(0.0);
    SDL_SetRenderTarget(screen_.renderer, screen_.screen);
    renderer_.beginFrame();
    session_.client()->RenderFrame();
    host_->setQuiet(false);
    host_->listener = std::move(listener);
    states_.restoreTop();
    showNotice("Player_Rewinding");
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
    renderer_.setClip(0, 0, kScreenWidth, kScreenHeight);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 170);
    SDL_RenderFillRect(r, &kNoticeBand);
    text_.drawCentred(renderer_, notice_, kNoticeBand.x + kNoticeBand.w / 2, kNoticeBand.y + 7, 18, false, 0xFFFFFFFF);
    return true;
}
