// The frontend's input as the game's keys and mouse.
#include "core/core_input.h"

#include <algorithm>
#include <iterator>

#include "core/frontend_api.h"
#include "play/game_keys.h"

namespace {
// The game keys a frontend can hold, one bit each.
constexpr int kGameKeys[] = {static_cast<int>(kKeyLeft),
                             static_cast<int>(kKeyRight),
                             kVkUp,
                             kVkDown,
                             static_cast<int>(kKeySpace),
                             static_cast<int>(kKeyA),
                             static_cast<int>(kKeyS),
                             static_cast<int>(kKeyD),
                             kVkEnter};
// A key's place in the table is its bit in the held masks, which save() writes, so reordering the
// keys changes what earlier states mean. The 16-bit masks cap the table at 16 keys.
constexpr int kGameKeyCount = sizeof kGameKeys / sizeof kGameKeys[0];

// read() shifts by this result without testing for -1, so each key that kKeyboard or PadKeyOf can
// give must stand in kGameKeys.
int BitOf(int key) {
    for (int i = 0; i < kGameKeyCount; ++i) {
        if (kGameKeys[i] == key) {
            return i;
        }
    }
    return -1;
}

// The keyboard's game keys, as the window maps them.
struct KeyboardKey {
    unsigned keycode;
    int key;
};
constexpr KeyboardKey kKeyboard[] = {
    {kKeycodeLeft, kKeyLeft},
    {kKeycodeRight, kKeyRight},
    {kKeycodeUp, kVkUp},
    {kKeycodeDown, kVkDown},
    {kKeycodeSpace, kKeySpace},
    {'a', 'A'},
    {'s', 'S'},
    {'d', 'D'},
    {kKeycodeReturn, kVkEnter},
};

} // namespace

int KeyboardGameKey(unsigned keycode) {
    for (const KeyboardKey& k : kKeyboard) {
        if (k.keycode == keycode) {
            return k.key;
        }
    }
    return -1;
}

// Moves -0x7fff to 0x7fff onto 0 to 65534 and scales by 65535, so the far edge stays inside: with
// 800 pixels, 0x7fff gives 65534 * 800 / 65535 = 799, and 0 gives 399.
int PointerToScreen(std::int16_t value, int extent) {
    const long span = 2L * 0x7fff + 1;
    const long at = (static_cast<long>(value) + 0x7fff) * extent / span;
    return static_cast<int>(std::clamp<long>(at, 0, extent - 1));
}

std::vector<int> CoreControls::GameKeys() {
    return std::vector<int>(std::begin(kGameKeys), std::end(kGameKeys));
}

void CoreControls::keyboard(bool down, unsigned keycode) {
    // Codes with no game key stop here, so read() finds a bit for each one queued. Past 256
    // waiting events, further ones are dropped until read() empties the queue.
    if (KeyboardGameKey(keycode) >= 0 && queued_.size() < 256) {
        queued_.emplace_back(down, keycode);
    }
}

void CoreControls::read(const PadReading& pad, bool& startPressed, bool& anyPressed) {
    const std::uint16_t before = static_cast<std::uint16_t>(padHeld_ | keyboardHeld_);
    for (const auto& [down, keycode] : queued_) {
        const int bit = BitOf(KeyboardGameKey(keycode));
        keyboardHeld_ = static_cast<std::uint16_t>(down ? keyboardHeld_ | 1u << bit : keyboardHeld_ & ~(1u << bit));
    }
    queued_.clear();
    const std::pair<bool, int> held[] = {{pad.left, kKeyLeft},
                                         {pad.right, kKeyRight},
                                         {pad.up, kVkUp},
                                         {pad.down, kVkDown},
                                         {pad.south, PadKeyOf(PadPlace::South)},
                                         {pad.west, PadKeyOf(PadPlace::West)},
                                         {pad.north, PadKeyOf(PadPlace::North)},
                                         {pad.east, PadKeyOf(PadPlace::East)}};
    // The pad reports what is down now, so its mask is rebuilt each frame; the keyboard reports
    // changes, so its mask carries over. With two masks, a key let go on one device stays down
    // while the other holds it.
    padHeld_ = 0;
    for (const auto& [down, key] : held) {
        padHeld_ = static_cast<std::uint16_t>(padHeld_ | (down ? 1u << BitOf(key) : 0u));
    }
    const std::uint16_t now = static_cast<std::uint16_t>(padHeld_ | keyboardHeld_);
    startPressed = pad.start && !startHeld_;
    startHeld_ = pad.start;
    // Only new presses count: 0b001 before and 0b101 now leave 0b100. pointerHeld_ is brought up
    // to date in events(), not here.
    anyPressed = (now & ~before) != 0 || startPressed || (pad.pointerPressed && !pointerHeld_);
    reading_ = pad;
}

// Sends the difference between what the game last heard and what read() left held, so read() comes
// first in a frame. After frames without this call only the net change goes out: a key pressed and
// let go meanwhile is not told. Keys go in table order, not in the order pressed.
void CoreControls::events(std::vector<GameEvent>& out) {
    const std::uint16_t now = static_cast<std::uint16_t>(padHeld_ | keyboardHeld_);
    for (int i = 0; i < kGameKeyCount; ++i) {
        const bool was = (gameHeld_ >> i & 1u) != 0, is = (now >> i & 1u) != 0;
        if (was != is) {
            out.push_back(GameEvent{GameEvent::Key, is ? kMessageKeyDown : kMessageKeyUp,
                                    static_cast<std::uint32_t>(kGameKeys[i])});
        }
    }
    gameHeld_ = now;
    const PadReading& pad = reading_;
    const std::int32_t x = PointerToScreen(pad.pointerX, 800), y = PointerToScreen(pad.pointerY, 600);
    // Raw values are compared, not pixels: about 82 raw steps make one of 800 pixels, so a move
    // can repeat the last x and y.
    if (pad.pointerX != lastX_ || pad.pointerY != lastY_) {
        out.push_back(GameEvent{GameEvent::Mouse, kMessageMouseMove, 0, x, y});
    }
    if (pad.pointerPressed != pointerHeld_) {
        out.push_back(
            GameEvent{GameEvent::Mouse, pad.pointerPressed ? kMessageLeftPress : kMessageLeftRelease, 0, x, y});
    }
    lastX_ = pad.pointerX;
    lastY_ = pad.pointerY;
    pointerHeld_ = pad.pointerPressed;
}

// [SECTION] As bytes ------------------------------------------------------------------------
void CoreControls::save(std::uint8_t* out) const {
    const auto u16 = [&out](std::uint16_t v) {
        *out++ = static_cast<std::uint8_t>(v);
        *out++ = static_cast<std::uint8_t>(v >> 8);
    };
    u16(padHeld_);
    u16(keyboardHeld_);
    u16(gameHeld_);
    *out++ = static_cast<std::uint8_t>(startHeld_ ? 1 : 0);
    // The cast keeps the bits and load() casts them back: -2 is stored as FE FF.
    u16(static_cast<std::uint16_t>(lastX_));
    u16(static_cast<std::uint16_t>(lastY_));
    u16(0);
    *out++ = static_cast<std::uint8_t>(pointerHeld_ ? 1 : 0);
}

bool CoreControls::load(const std::uint8_t* in) {
    const auto u16 = [&in]() {
        const std::uint16_t v = static_cast<std::uint16_t>(in[0] | in[1] << 8);
        in += 2;
        return v;
    };
    // Declarators in one declaration are evaluated left to right, so these reads follow the order
    // in which save() wrote.
    const std::uint16_t pad = u16(), keyboard = u16(), game = u16();
    const std::uint8_t start = *in++;
    const std::int16_t x = static_cast<std::int16_t>(u16()), y = static_cast<std::int16_t>(u16());
    const std::uint16_t spare = u16();
    const std::uint8_t pointer = *in++;
    constexpr std::uint16_t kAll = (1u << kGameKeyCount) - 1;
    // Nine keys make kAll 0x1ff, so a mask of 0x200 is refused. The checks come before the first
    // member is set, so a refused state changes nothing.
    if ((pad | keyboard | game) & ~kAll || start > 1 || pointer > 1 || spare != 0) {
        return false;
    }
    padHeld_ = pad;
    keyboardHeld_ = keyboard;
    gameHeld_ = game;
    startHeld_ = start != 0;
    lastX_ = x;
    lastY_ = y;
    pointerHeld_ = pointer != 0;
    return true;
}
