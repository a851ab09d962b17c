// The calls the page carries out itself, written into a buffer in the
// module's memory and played by the page in one crossing before each slot
// returns: the sounds and the end of the game always, and, while a trace is
// asked for, every host call with the answer the module's own host gave. A
// crossing from the module into JavaScript costs far more than a call, and a
// frame draws without any.
//
// A command is its operation word, then its arguments, one 32-bit word each
// (floats as their bits, so they arrive exactly as passed), and for a string
// its byte length and its bytes padded to whole words. The operation words are
// the calls' positions in the host's table. The page's reader is runCommands
// in web/src/game-module.js; the two must agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace page {

enum Command : std::uint32_t {
    kReserved = 0,     // position
    kLoadTexture = 1,  // mode frameW frameH originX originY left top right bottom columns rows id, then the path
    kGetFrameSize = 2, // texture result width height
    kDrawSprite = 4,   // texture x y frame angle colour scaleX scaleY u0 v0 u1 v1
    kSetClip = 10,     // left top right bottom
    kDrawText = 11,    // x y width height format colour, then the key
    kPlaySound = 12,   // volume, then the path
    kPlayMusic = 13,   // volume, then the path
    kStopSound = 15,   // the path
    kEndGame = 16,     // score
    // DrawSprite as the game nearly always calls it: angle 0 and the whole
    // frame (0, 0, 1, 1), which the page fills in.
    kDrawSpritePlain = 17, // texture x y frame colour scaleX scaleY
};

inline std::uint32_t Word(int value) {
    return static_cast<std::uint32_t>(value);
}
inline std::uint32_t Word(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Hands the page what is buffered; every exported slot does before it returns.
void PlayCommands();
// A whole command's `words` words at the end of the buffer, playing what is
// buffered first when they would not fit, so that no command is split between
// two crossings.
std::uint32_t* TakeWords(std::size_t words);
// The words a string takes (its length, then its bytes padded), and writing
// them from `at`. A string too long for the buffer is cut to what fits, which
// no call of the game comes near.
std::size_t StringWords(const std::string& s);
void PutString(std::uint32_t* at, const std::string& s);

// Whether every host call is reported (tools and tests ask for it).
extern bool g_tracing;

} // namespace page
