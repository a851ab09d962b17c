// What the frontend's controller, keyboard and pointer press, as the game's
// keys and mouse: the controller by its buttons' places (the one table the
// window's controllers use too), the keyboard as the window maps it, the
// pointer on the 800 × 600 screen. The keys held and the pointer are plain
// data, saved with the core's state.
#pragma once

#include <cstdint>
#include <vector>

// One frame's reading of the frontend's controller and pointer.
struct PadReading {
    bool up = false, down = false, left = false, right = false;
    bool south = false, west = false, north = false, east = false;
    bool start = false;
    std::int16_t pointerX = 0, pointerY = 0; // -0x7fff to 0x7fff across the picture
    bool pointerPressed = false;
};

// What reaches the game, in order.
struct GameEvent {
    enum Kind { Key, Mouse } kind = Key;
    std::uint32_t message = 0;
    std::uint32_t key = 0;
    std::int32_t x = 0, y = 0;
    bool operator==(const GameEvent&) const = default;
};

// The game key a keyboard callback's key code stands for, or -1.
int KeyboardGameKey(unsigned keycode);
// A pointer coordinate as a screen pixel, 0 to `extent` - 1.
int PointerToScreen(std::int16_t value, int extent);

class CoreControls {
public:
    // A key from the frontend's keyboard callback, kept for the next frame.
    void keyboard(bool down, unsigned keycode);
    // Takes in the frame's reading and the keyboard's keys since the last
    // frame: whether Start was pressed (the pause) and whether anything was.
    void read(const PadReading& pad, bool& startPressed, bool& anyPressed);
    // What the game has not yet heard of it, in order. Left unheard (paused,
    // waiting), what is held stays as the game last heard it.
    void events(std::vector<GameEvent>& out);
    // The game keys the frontend can hold.
    static std::vector<int> GameKeys();
    // Everything held let go (a new game starts with no key down).
    void releaseAll() { padHeld_ = keyboardHeld_ = gameHeld_ = 0; }

    static constexpr std::size_t kStateBytes = 2 + 2 + 2 + 1 + 2 + 2 + 2 + 1;
    void save(std::uint8_t* out) const;
    bool load(const std::uint8_t* in);

private:
    std::uint16_t padHeld_ = 0, keyboardHeld_ = 0, gameHeld_ = 0; // bits of kGameKeys
    bool startHeld_ = false;
    std::int16_t lastX_ = 0, lastY_ = 0; // the pointer as last read, moves are changes of it
    bool pointerHeld_ = false;
    PadReading reading_;                            // the frame's, not state: read anew each frame
    std::vector<std::pair<bool, unsigned>> queued_; // keyboard events, not state: they come between frames
};
