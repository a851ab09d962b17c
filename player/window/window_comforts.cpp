// The player's comforts in the window: the pause, the player's own keys and
// the controllers, and what they draw over the game.
//
// [SECTION] The pause
// [SECTION] The player's keys and the controllers
// [SECTION] Over the game
#include "window/window_comforts.h"

#include "raster/text_drawer.h"
#include "screens/screens.h"
#include "window/keymap.h"
#include "window/sound.h"
#include "window/window_screen.h"

namespace {
// How long the volume note stays after a volume key, in milliseconds.
constexpr Uint64 kVolumeNoteMilliseconds = 1500;
} // namespace

WindowComforts::WindowComforts(WindowGame& game, const Options& o) : game_(game) {
    volume_.music = o.musicVolume;
    volume_.sound = o.soundVolume;
    volume_.muted = o.mute;
    volume_.applyTo(game_.sound);
}

// [SECTION] The pause ---------------------------------------------------------------------------

// While paused the game hears nothing and is neither updated nor drawn: the
// keys held are let go first (as the game would hear from a key released),
// and the time spent paused is not handed to the next Update. A recording
// therefore holds no trace of the pause.
void WindowComforts::setPaused(bool paused) {
    if (paused == game_.paused || (paused && game_.ended)) {
        return;
    }
    if (paused) {
        game_.releaseAll();
    }
    game_.paused = paused;
    game_.sound.pause(paused);
    game_.last = SDL_GetPerformanceCounter();
}

void WindowComforts::showPaused() {
    drawOverlays();
    game_.text.endFrame();
    game_.screen.present(game_.over.pixels());
    game_.last = SDL_GetPerformanceCounter();
}

// A window minimised or out of the focus pauses the player's own game. (Not
// one merely hidden: X hides and shows a new window once as it maps it.)
void WindowComforts::autoPause(const SDL_WindowEvent& e) {
    const bool away = e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_MINIMIZED;
    if (away && game_.playerPlays) {
        setPaused(true);
    }
}

// [SECTION] The player's keys and the controllers -----------------------------------------------

// P and Pause, the volume keys and M are the player's, whatever the game is
// doing; true when `key` was one of them.
bool WindowComforts::playerKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_p:
    case SDLK_PAUSE:
        setPaused(!game_.paused);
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
    volume_.applyTo(game_.sound);
    volumeChanged_ = true;
    volumeNoteUntil_ = SDL_GetTicks64() + kVolumeNoteMilliseconds;
    return true;
}

// A controller's presses go to the game as the keyboard's keys would, through
// the same input (and so into a recording); Start pauses, or plays again on
// the end screen.
void WindowComforts::padEvent(const SDL_Event& e) {
    padActions_.clear();
    if (!pads_.handle(e, padActions_)) {
        return;
    }
    for (const PadAction& a : padActions_) {
        if (a.kind != PadAction::KeyUp) {
            game_.playerPressed();
        }
        if (a.kind == PadAction::Pause) {
            if (game_.ended) {
                game_.playAgain = true;
            } else {
                setPaused(!game_.paused);
            }
        } else if (!game_.ended && !game_.paused && game_.playerPlays) {
            const bool down = a.kind == PadAction::KeyDown;
            if (down) {
                game_.held.insert(a.key);
            } else {
                game_.held.erase(a.key);
            }
            game_.driver.input().key(down ? kMessageKeyDown : kMessageKeyUp, static_cast<std::uint32_t>(a.key));
        }
    }
}

// [SECTION] Over the game -----------------------------------------------------------------------

// The pause screen, the controls hint and the volume note, drawn over the end
// screen or over a copy of the game's frame (the game's own screen is left as
// it drew it); false when there is nothing to draw.
bool WindowComforts::drawOverlays() {
    const bool hint = game_.hint && !game_.ended && !game_.paused;
    const bool note = SDL_GetTicks64() < volumeNoteUntil_;
    if (!hint && !note && !game_.paused) {
        return false;
    }
    if (!game_.ended) {
        CopyGameFrame(game_.raster, game_.over);
    }
    if (game_.paused) {
        DrawPauseScreen(game_.over, game_.text);
    }
    if (hint) {
        const HintKeys named{game_.keys.nameOf(kKeyLeft), game_.keys.nameOf(kKeyRight), game_.keys.nameOf(kKeySpace),
                             game_.keys.nameOf('A'),      game_.keys.nameOf('S'),       game_.keys.nameOf('D')};
        DrawControlsHint(game_.over, game_.text, named);
    }
    if (note) {
        DrawVolumeNote(game_.over, game_.text, volume_.music, volume_.sound, volume_.muted);
    }
    return true;
}
