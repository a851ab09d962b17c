// Controllers plugged in and out, their buttons and stick as game keys.
#include "window/controller.h"

#include <algorithm>
#include <cstdlib>

#include "media/text_file.h"
#include "window/keymap.h"

namespace {
// The face buttons by their place: SDL names them after an Xbox pad, whose A
// is the south button, B east, X west and Y north.
struct ButtonKey {
    SDL_GameControllerButton button;
    int key;
};
constexpr ButtonKey kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadKeyOf(PadPlace::South)},
    {SDL_CONTROLLER_BUTTON_X, PadKeyOf(PadPlace::West)},
    {SDL_CONTROLLER_BUTTON_Y, PadKeyOf(PadPlace::North)},
    {SDL_CONTROLLER_BUTTON_B, PadKeyOf(PadPlace::East)},
};

// The stick walks once pushed past this, and stops once back inside the
// smaller bound, so a stick resting near the edge does not stutter.
constexpr int kStickOn = 16000, kStickOff = 12000;
} // namespace

Controllers::~Controllers() {
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool Controllers::open(std::string& error, std::string* note) {
    // Nintendo pads too: the button in the south jumps, whatever its label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // SDL reads the mappings file named here as it starts its controllers; a
    // folder, a pipe (which would hold the window until someone writes to
    // it) or a device is named and passed over.
    if (const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); file != nullptr && file[0] != '\0') {
        std::string why;
        const bool usable = IsRegularFile(file, why);
        if (!usable && note != nullptr) {
            *note = std::string("SDL_GAMECONTROLLERCONFIG_FILE names ") + file + ": " + why + "; passed over";
        }
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, usable ? file : "", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game controllers: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

bool Controllers::handle(const SDL_Event& e, std::vector<PadAction>& out) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c =
            SDL_IsGameController(e.cdevice.which) ? SDL_GameControllerOpen(e.cdevice.which) : nullptr;
        if (c != nullptr) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (pads_.count(id) != 0) {
                SDL_GameControllerClose(c); // already open
            } else {
                pads_[id].controller = c;
            }
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it != pads_.end()) {
            // What it held is let go, as a key released.
            for (const int key : it->second.down) {
                out.push_back(PadAction{PadAction::KeyUp, key});
            }
            SDL_GameControllerClose(it->second.controller);
            pads_.erase(it);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = pads_.find(e.cbutton.which);
        if (it == pads_.end()) {
            return true;
        }
        Pad& pad = it->second;
        const bool down = e.cbutton.state == SDL_PRESSED;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            pad.dpadLeft = down;
            walk(pad, out);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            pad.dpadRight = down;
            walk(pad, out);
            break;
        case SDL_CONTROLLER_BUTTON_START:
            if (down) {
                out.push_back(PadAction{PadAction::Pause, 0});
            }
            break;
        default:
            for (const ButtonKey& b : kButtons) {
                if (b.button == e.cbutton.button) {
                    press(pad, b.key, down, out);
                }
            }
            break;
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(e.caxis.which);
        if (it != pads_.end() && e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            Pad& pad = it->second;
            const int v = e.caxis.value;
            if (std::abs(v) > kStickOn) {
                pad.stick = v < 0 ? -1 : 1;
            } else if (std::abs(v) < kStickOff) {
                pad.stick = 0;
            }
            walk(pad, out);
        }
        return true;
    }
    default:
        return false;
    }
}

// The walk keys as the D-pad and the stick together hold them.
void Controllers::walk(Pad& pad, std::vector<PadAction>& out) {
    press(pad, kKeyLeft, pad.dpadLeft || pad.stick < 0, out);
    press(pad, kKeyRight, pad.dpadRight || pad.stick > 0, out);
}

// A game key pressed or let go, only when that changes what the pad holds.
void Controllers::press(Pad& pad, int key, bool down, std::vector<PadAction>& out) {
    auto it = std::find(pad.down.begin(), pad.down.end(), key);
    if (down && it == pad.down.end()) {
        pad.down.push_back(key);
        out.push_back(PadAction{PadAction::KeyDown, key});
    } else if (!down && it != pad.down.end()) {
        pad.down.erase(it);
        out.push_back(PadAction{PadAction::KeyUp, key});
    }
}
