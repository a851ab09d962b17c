// Keyboard keys to the Windows virtual-key codes the game reads. By default
// letters and digits send their capitals' codes and the arrows, space and
// a few more keys their own; a keys file adds or replaces mappings, one
// "KEY = GAMEKEY" a line: KEY is an SDL key name ("Left", "J", "Keypad 4"),
// GAMEKEY is Left, Right, Up, Down, Space, Enter, a letter, a digit, a code
// in decimal, or "none" to send nothing. # starts a comment, on a line of its
// own or after a mapping. The player's own keys (player_keys.h) cannot be
// remapped.
#pragma once

#include <SDL_keycode.h>

#include <map>
#include <string>
#include <vector>

#include "play/game_keys.h" // the key messages, the game's key codes and the arrows

// The code a game key name stands for, or -1 for "none"; false if unknown.
bool GameKeyCode(const std::string& name, int& code);

class KeyMap {
public:
    // The code `key` sends, or -1 when it sends nothing.
    int translate(SDL_Keycode key) const;
    // Adds the mappings in `text`; false with "line N: why" for every bad line.
    bool parse(const std::string& text, std::vector<std::string>& errors);
    bool load(const std::string& path, std::vector<std::string>& errors);

    static int DefaultCode(SDL_Keycode key);
    // The name of a key that sends `code` ("Left", "J", "Keypad 4"), for the
    // controls hint: a remapped key before the key that sends it by default;
    // "none" when no key sends it.
    std::string nameOf(int code) const;

private:
    std::map<SDL_Keycode, int> overrides_;
};
