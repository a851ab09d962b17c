// The window's events, each to the part of the window that takes it or to
// the game. The pause, the player's own keys and the controllers are in
// window_comforts.cpp, the savestate keys in window_states.cpp.
#include "window/window_events.h"

#include <cstdint>

#include "screens/screens.h"
#include "window/keymap.h"
#include "window/window_screen.h"

void WindowEvents::handle() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            game_.running = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (!game_.ended) {
                    game_.releaseAll();
                }
                states_.stopRewinding();
            }
            comforts_.autoPause(e.window);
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
            comforts_.padEvent(e);
            break;
        }
    }
}

// F11 and Escape are the window's, the pause and volume keys the player's;
// Enter plays again on the end screen; the rest go to the game through the
// key map, but not while it is paused. Every key the player keeps for itself
// is listed in player_keys.h, which the keys file checks against.
void WindowEvents::keyDown(const SDL_KeyboardEvent& e) {
    if (e.repeat != 0) {
        return; // a held key is one press
    }
    game_.playerPressed();
    if (e.keysym.sym == SDLK_F11) {
        const bool full = (SDL_GetWindowFlags(game_.screen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(game_.screen.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (e.keysym.sym == SDLK_ESCAPE) {
        game_.running = false;
    } else if (comforts_.playerKey(e.keysym.sym) || game_.paused) {
        return;
    } else if (states_.takeKey(e.keysym.sym, true)) {
        // F5, F9 and Backspace: window_states.cpp
    } else if (game_.ended) {
        if (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) {
            game_.playAgain = true;
        }
    } else if (const int vk = game_.keys.translate(e.keysym.sym); vk >= 0 && game_.playerPlays) {
        game_.held.insert(vk);
        game_.driver.input().key(kMessageKeyDown, static_cast<std::uint32_t>(vk));
    }
}

void WindowEvents::keyUp(const SDL_KeyboardEvent& e) {
    if (states_.takeKey(e.keysym.sym, false)) {
        return;
    }
    if (!game_.ended && !game_.paused && game_.playerPlays) {
        if (const int vk = game_.keys.translate(e.keysym.sym); vk >= 0) {
            game_.held.erase(vk);
            game_.driver.input().key(kMessageKeyUp, static_cast<std::uint32_t>(vk));
        }
    }
}

void WindowEvents::mouseMotion(const SDL_MouseMotionEvent& e) {
    int sx = 0, sy = 0;
    game_.screen.toScreen(e.x, e.y, sx, sy);
    if (game_.ended) {
        game_.ended->hover(sx, sy);
    } else if (game_.playerPlays && !game_.paused) {
        game_.driver.input().mouse(kMessageMouseMove, sx, sy);
    }
}

// The game hears the left and right buttons at screen points; the end
// screen hears a left click on its buttons.
void WindowEvents::mouseButton(const SDL_MouseButtonEvent& e) {
    int sx = 0, sy = 0;
    game_.screen.toScreen(e.x, e.y, sx, sy);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down) {
        game_.playerPressed();
    }
    if (game_.ended) {
        if (down && e.button == SDL_BUTTON_LEFT) {
            const EndScreen::Choice c = EndScreen::At(sx, sy);
            game_.playAgain = game_.playAgain || c == EndScreen::PlayAgain;
            game_.running = game_.running && c != EndScreen::Quit;
        }
    } else if (!game_.playerPlays || game_.paused) {
        return;
    } else if (e.button == SDL_BUTTON_LEFT) {
        game_.driver.input().mouse(down ? kMessageLeftPress : kMessageLeftRelease, sx, sy);
    } else if (e.button == SDL_BUTTON_RIGHT) {
        game_.driver.input().mouse(down ? kMessageRightPress : kMessageRightRelease, sx, sy);
    }
}
