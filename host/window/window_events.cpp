// The window's events as the game's messages: keys through the key map and
// the mouse at screen points while the player plays, Enter and clicks on the
// end screen, F11 for the whole screen and Escape to leave. The pause, the
// player's own keys and the controllers are in window_comforts.cpp.
#include "window/window_play.h"

#include <cstdint>

#include "screens/screens.h"
#include "window/keymap.h"
#include "window/window_screen.h"

void WindowPlay::handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (!ended_) {
                    releaseAll();
                }
                rewinding_ = false;
            }
            autoPause(e.window);
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP:
            keyUp(e.key);
            break;
        case SDL_MOUSEMOTION:
            mouseMotion(e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e.button);
            break;
        default:
            padEvent(e);
            break;
        }
    }
}

// F11 and Escape are the window's, the pause and volume keys the player's;
// Enter plays again on the end screen; the rest go to the game through the
// key map, but not while it is paused. Every key the player keeps for itself
// is listed in player_keys.h, which the keys file checks against.
void WindowPlay::keyDown(const SDL_KeyboardEvent& e) {
    if (e.repeat != 0) {
        return; // a held key is one press
    }
    playerPressed();
    if (e.keysym.sym == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(screen_.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(screen_.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (e.keysym.sym == SDLK_ESCAPE) {
        running_ = false;
    } else if (playerKey(e.keysym.sym) || paused_) {
        return;
    } else if (stateKey(e.keysym.sym, true)) {
        // F5, F9 and Backspace: window_states.cpp
    } else if (ended_) {
        if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) {
            playAgain_ = true;
        }
    } else if (const int vk = keys_.translate(e.keysym.sym); vk >= 0 && playerPlays_) {
        held_.insert(vk);
        run_.input().key(kMessageKeyDown, static_cast<std::uint32_t>(vk));
    }
}

void WindowPlay::keyUp(const SDL_KeyboardEvent& e) {
    if (stateKey(e.keysym.sym, false)) {
        return;
    }
    if (!ended_ && !paused_ && playerPlays_) {
        if (const int vk = keys_.translate(e.keysym.sym); vk >= 0) {
            held_.erase(vk);
            run_.input().key(kMessageKeyUp, static_cast<std::uint32_t>(vk));
        }
    }
}

void WindowPlay::mouseMotion(const SDL_MouseMotionEvent& e) {
    int sx = 0, sy = 0;
    screen_.toScreen(e.x, e.y, sx, sy);
    if (ended_) {
        ended_->hover(sx, sy);
    } else if (playerPlays_ && !paused_) {
        run_.input().mouse(kMessageMouseMove, sx, sy);
    }
}

// The game hears the left and right buttons at screen points; the end
// screen hears a left click on its buttons.
void WindowPlay::mouseButton(const SDL_MouseButtonEvent& e) {
    int sx = 0, sy = 0;
    screen_.toScreen(e.x, e.y, sx, sy);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down) {
        playerPressed();
    }
    if (ended_) {
        if (down && e.button == SDL_BUTTON_LEFT) {
            const EndScreen::Choice c = EndScreen::At(sx, sy);
            playAgain_ = playAgain_ || c == EndScreen::PlayAgain;
            running_ = running_ && c != EndScreen::Quit;
        }
    } else if (!playerPlays_ || paused_) {
        return;
    } else if (e.button == SDL_BUTTON_LEFT) {
        run_.input().mouse(down ? kMessageLeftPress : kMessageLeftRelease, sx, sy);
    } else if (e.button == SDL_BUTTON_RIGHT) {
        run_.input().mouse(down ? kMessageRightPress : kMessageRightRelease, sx, sy);
    }
}
