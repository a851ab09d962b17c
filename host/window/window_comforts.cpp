// What the player adds around the game in the window: the pause (by key, by
// Start, and by itself when the window loses the focus or is minimised), the
// player's own keys for the pause and the volume, the controllers' presses as
// the game's keys, and what it draws over its copy of the game's frame.
//
// [SECTION] The pause
// [SECTION] The player's keys and the controllers
// [SECTION] Over the game
#include <SDL.h>

#include "media/sound.h"
#include "raster/text_drawer.h"
#include "screens/screens.h"
#include "window/keymap.h"
#include "window/window_play.h"
#include "window/window_screen.h"

namespace {
// How long the volume note stays after a volume key, in milliseconds.
constexpr Uint64 kVolumeNoteMilliseconds = 1500;
} // namespace

// [SECTION] The pause ---------------------------------------------------------------------------

// While paused the game hears nothing and is neither updated nor drawn: the
// keys held are let go first (as the game would hear from a key released),
// and the time spent paused is not handed to the next Update. A recording
// therefore holds no trace of the pause.
void WindowPlay::setPaused(bool paused) {
    if (paused == paused_ || (paused && ended_)) {
        return;
    }
    if (paused) {
        releaseAll();
    }
    paused_ = paused;
    sound_.pause(paused);
    last_ = SDL_GetPerformanceCounter();
}

void WindowPlay::showPaused() {
    drawOverlays();
    text_.endFrame();
    screen_.present(over_.pixels());
    last_ = SDL_GetPerformanceCounter();
}

// A window minimised or out of the focus pauses the player's own game. (Not
// one merely hidden: X hides and shows a new window once as it maps it.)
void WindowPlay::autoPause(const SDL_WindowEvent& e) {
    const bool away = e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_MINIMIZED;
    if (away && playerPlays_) {
        setPaused(true);
    }
}

// [SECTION] The player's keys and the controllers -----------------------------------------------

// P and Pause, the volume keys and M are the player's, whatever the game is
// doing; true when `key` was one of them.
bool WindowPlay::playerKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_p:
    case SDLK_PAUSE:
        setPaused(!paused_);
        return true;
    case SDLK_m:
        volume_.toggleMute();
        break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        volume_.softer();
        break;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        volume_.louder();
        break;
    default:
        return false;
    }
    volume_.applyTo(sound_);
    volumeChanged_ = true;
    volumeNoteUntil_ = SDL_GetTicks64() + kVolumeNoteMilliseconds;
    return true;
}

// A controller's presses go to the game as the keyboard's keys would, through
// the same input (and so into a recording); Start pauses, or plays again on
// the end screen.
void WindowPlay::padEvent(const SDL_Event& e) {
    padActions_.clear();
    if (!pads_.handle(e, padActions_)) {
        return;
    }
    for (const PadAction& a : padActions_) {
        if (a.kind != PadAction::KeyUp) {
            playerPressed();
        }
        if (a.kind == PadAction::Pause) {
            if (ended_) {
                playAgain_ = true;
            } else {
                setPaused(!paused_);
            }
        } else if (!ended_ && !paused_ && playerPlays_) {
            const bool down = a.kind == PadAction::KeyDown;
            if (down) {
                held_.insert(a.key);
            } else {
                held_.erase(a.key);
            }
            run_.input().key(down ? kMessageKeyDown : kMessageKeyUp, static_cast<std::uint32_t>(a.key));
        }
    }
}

// [SECTION] Over the game -----------------------------------------------------------------------

// The pause screen, the controls hint and the volume note, drawn over the end
// screen or over a copy of the game's frame (the game's own screen is left as
// it drew it); false when there is nothing to draw.
bool WindowPlay::drawOverlays() {
    const bool hint = hint_ && !ended_ && !paused_;
    const bool note = SDL_GetTicks64() < volumeNoteUntil_;
    if (!hint && !note && !paused_) {
        return false;
    }
    if (!ended_) {
        CopyGameFrame(raster_, over_);
    }
    if (paused_) {
        DrawPauseScreen(over_, text_);
    }
    if (hint) {
        const HintKeys named{keys_.nameOf(kKeyLeft), keys_.nameOf(kKeyRight), keys_.nameOf(kKeySpace),
                             keys_.nameOf('A'),      keys_.nameOf('S'),       keys_.nameOf('D')};
        DrawControlsHint(over_, text_, named);
    }
    if (note) {
        DrawVolumeNote(over_, text_, volume_.music, volume_.sound, volume_.muted);
    }
    return true;
}
