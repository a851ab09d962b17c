// The score store: the score never stands plain in memory. The client object
// keeps the word (world/links.h); this is the only code that scrambles it.
#include <cstdint>

#include "world/world.h"

namespace {
// Byte i of the word holds byte kOrder[i] of the score, XORed with the mask.
constexpr int kOrder[4] = {2, 0, 3, 1};
constexpr std::uint32_t kMask = 0xA7;

std::uint32_t Scramble(std::uint32_t v) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t byte = ((v >> (8 * kOrder[i])) & 0xFFu) ^ kMask;
        word |= byte << (8 * i);
    }
    return word;
}

std::uint32_t Unscramble(std::uint32_t word) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t byte = ((word >> (8 * i)) & 0xFFu) ^ kMask;
        v |= byte << (8 * kOrder[i]);
    }
    return v;
}
} // namespace

std::int32_t GetScore() {
    return ScoreOfWord(g_clientScoreWord);
}
std::int32_t ScoreOfWord(std::uint32_t word) {
    return static_cast<std::int32_t>(Unscramble(word));
}
void SetScore(std::int32_t value) {
    g_clientScoreWord = Scramble(static_cast<std::uint32_t>(value));
}
std::uint32_t ScoreWord() {
    return g_clientScoreWord;
}
void RestoreScoreWord(std::uint32_t word) {
    g_clientScoreWord = word;
}
