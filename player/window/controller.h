// Game controllers through SDL's game-controller API (its own mapping
// database, and SDL_GAMECONTROLLERCONFIG for more), plugged in and out while
// the window runs. A controller presses the keyboard's game keys:
//
//   D-pad or left stick left/right   left/right arrow   walk
//   south button (A on an Xbox pad)  space              jump
//   west (X)                         D                  low strike
//   north (Y)                        A                  high strike
//   east (B)                         S                  medium strike
//   Start                            -                  pause (the player's, not the game's)
//
// Buttons go by their place on the pad, not their labels. What a controller
// presses reaches the game exactly as the same key would from the keyboard.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

struct PadAction {
    enum Kind { KeyDown, KeyUp, Pause } kind = KeyDown;
    int key = 0; // the game key for KeyDown and KeyUp
    bool operator==(const PadAction&) const = default;
};

class Controllers {
public:
    Controllers() = default;
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Starts SDL's game controllers; those already plugged in come as added
    // events. False with a reason when there are none to be had; `note`
    // gets a mappings file that was passed over.
    bool open(std::string& error, std::string* note = nullptr);
    // A controller's event as its actions (a pad plugged in or out, a button,
    // the stick); false when the event is not a controller's.
    bool handle(const SDL_Event& e, std::vector<PadAction>& out);
    std::size_t count() const { return pads_.size(); }

private:
    // What one pad holds: the walk from the D-pad and from the stick
    // separately, and the game keys it has pressed.
    struct Pad {
        SDL_GameController* controller = nullptr;
        bool dpadLeft = false, dpadRight = false;
        int stick = 0; // -1, 0 or 1
        std::vector<int> down;
    };
    void walk(Pad& pad, std::vector<PadAction>& out);
    static void press(Pad& pad, int key, bool down, std::vector<PadAction>& out);

    std::map<SDL_JoystickID, Pad> pads_;
    bool started_ = false;
};
