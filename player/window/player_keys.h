// The player's own keys: the keys the window keeps for what the player does
// around the game (quit, full screen, pause, volume, savestates), each with
// what it does. A keys file may not remap them. This is the one list of them:
// a new key of the player's goes here, and the keys file refuses it at once.
#pragma once

#include <SDL_keycode.h>

struct PlayerKey {
    SDL_Keycode key;
    const char* does;
};

constexpr PlayerKey kPlayerKeys[] = {
    {SDLK_ESCAPE, "quit"},          {SDLK_F11, "full screen"}, {SDLK_p, "pause"},
    {SDLK_PAUSE, "pause"},          {SDLK_m, "volume"},        {SDLK_MINUS, "volume"},
    {SDLK_EQUALS, "volume"},        {SDLK_PLUS, "volume"},     {SDLK_KP_MINUS, "volume"},
    {SDLK_KP_PLUS, "volume"},       {SDLK_F5, "savestates"},   {SDLK_F9, "savestates"},
    {SDLK_BACKSPACE, "savestates"},
};

// The entry of `key` in the list, or null when the key is not the player's.
constexpr const PlayerKey* FindPlayerKey(SDL_Keycode key) {
    for (const PlayerKey& k : kPlayerKeys) {
        if (k.key == key) {
            return &k;
        }
    }
    return nullptr;
}
