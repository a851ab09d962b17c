// Key translation and the keys file.
#include "window/keymap.h"

#include <SDL_keyboard.h>

#include <cctype>
#include <cstdlib>

#include "media/text_file.h"
#include "window/player_keys.h"

// Turns SDL keys into the codes the game reads, with overrides_ laid over a built-in table.
// Loading reads a file and hands its text to the parser, which checks each line and stores the
// good ones in overrides_. Translation looks there first and falls back to the table; naming a
// code searches the same two layers in reverse.
int KeyMap::DefaultCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        // F5 gives 112 + 4 = 116. F11 and F12 lie outside the range and end at -1.
        return 112 + (key - SDLK_F1);
    }
    switch (key) {
    case SDLK_LEFT:
        return kKeyLeft;
    case SDLK_RIGHT:
        return kKeyRight;
    case SDLK_UP:
        return kVkUp;
    case SDLK_DOWN:
        return kVkDown;
    case SDLK_SPACE:
        return kKeySpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kVkEnter;
    case SDLK_TAB:
        return 9;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    default:
        return -1;
    }
}

bool GameKeyCode(const std::string& name, int& code) {
    const std::string n = Lower(Trim(name));
    static const std::map<std::string, int> named = {
        {"left", kKeyLeft},  {"right", kKeyRight}, {"up", kVkUp}, {"down", kVkDown}, {"space", kKeySpace},
        {"enter", kVkEnter}, {"return", kVkEnter}, {"tab", 9},    {"shift", 16},     {"control", 17},
        {"ctrl", 17},        {"alt", 18},          {"none", -1},
    };
    if (auto it = named.find(n); it != named.end()) {
        code = it->second;
        return true;
    }
    // Tried before the decimal form, so "5" is the digit key, code 53, while "05" is code 5.
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
        code = std::toupper(static_cast<unsigned char>(n[0]));
        return true;
    }
    // Three digits at most keep atoi from overflowing; 0 and anything above 254 are refused,
    // leaving code untouched.
    if (!n.empty() && n.find_first_not_of("0123456789") == std::string::npos && n.size() <= 3) {
        const int v = std::atoi(n.c_str());
        if (v >= 1 && v <= 254) {
            code = v;
            return true;
        }
    }
    return false;
}

std::string KeyMap::nameOf(int code) const {
    // The map is ordered by keycode, so of several keys remapped to one code the lowest keycode is
    // named.
    for (const auto& [key, sent] : overrides_) {
        if (sent == code) {
            return SDL_GetKeyName(key);
        }
    }
    // The keys that send the game's codes by default: the arrows, space, the
    // letters and digits.
    const SDL_Keycode defaults[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE};
    for (const SDL_Keycode key : defaults) {
        // A default key counts only while no override changes it: after "Left = none" translate
        // gives -1, and Left is not named.
        if (DefaultCode(key) == code && translate(key) == code) {
            return SDL_GetKeyName(key);
        }
    }
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        // Digit codes lie below the letters, so one comparison tells them apart: 'J' gives SDLK_a
        // + 9, which is SDLK_j.
        const SDL_Keycode key = code <= '9' ? SDLK_0 + (code - '0') : SDLK_a + (code - 'A');
        if (translate(key) == code) {
            return SDL_GetKeyName(key);
        }
    }
    return "none";
}

int KeyMap::translate(SDL_Keycode key) const {
    auto it = overrides_.find(key);
    // An override of -1 is found like any other, so a key set to "none" stays silent instead of
    // falling back to its default.
    return it != overrides_.end() ? it->second : DefaultCode(key);
}

bool KeyMap::parse(const std::string& text, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success means that it has not grown.
    const std::size_t before = errors.size();
    ForEachSettingLine(text, [&](int number, const std::string& keyName, const std::string& line, bool hasEquals) {
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!hasEquals) {
            errors.push_back(where + "expected KEY = GAMEKEY");
            return;
        }
        // A game key never holds a '#': whatever follows one is a comment.
        const std::string value = Trim(line.substr(0, line.find('#')));
        const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
        int code = 0;
        if (key == SDLK_UNKNOWN) {
            errors.push_back(where + "unknown key \"" + keyName + "\"");
        } else if (const PlayerKey* own = FindPlayerKey(key); own != nullptr) {
            errors.push_back(where + SDL_GetKeyName(key) + " is the player's own key (" + own->does +
                             ") and cannot be remapped");
        } else if (!GameKeyCode(value, code)) {
            errors.push_back(where + "unknown game key \"" + value + "\"");
        } else {
            // A later line for the same key wins, and good lines stay in force even when others
            // make parse return false.
            overrides_[key] = code;
        }
    });
    return errors.size() == before;
}

bool KeyMap::load(const std::string& path, std::vector<std::string>& errors) {
    std::string text, why;
    if (!ReadTextFile(path, kMostTextFileBytes, text, why)) {
        errors.push_back("cannot read " + path + ": " + why);
        return false;
    }
    return parse(text, errors);
}
