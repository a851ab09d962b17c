// DXT blocks decode to the bytes worked out here by hand: RGB565 ends widened
// by repeating their top bits, the colours and alphas between them integer
// averages cut towards zero, DXT1's three-colour mode and DXT5's six-alpha mode
// (with equal ends too), and DXT3's and DXT5's colours always four.
#include <gtest/gtest.h>

#include <array>

#include "media/dxt_blocks.h"

namespace {
using Rgba = std::array<int, 4>;

struct BlockCase {
    const char* name;
    DxtFormat format;
    std::array<std::uint8_t, 16> block;
    std::array<Rgba, 4> colours; // the block's four colours, from its ends
    const char* indices;         // each pixel's colour, row by row
    std::array<int, 16> alphas;  // each pixel's alpha; -1: the colour's own (DXT1)
};

constexpr std::array<int, 16> kColourAlpha = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

const BlockCase kCases[] = {
    // 0xF800 is red 31, widened to 31 << 3 | 31 >> 2 = 255; 0x001F is blue 31.
    // Thirds: (2 × 255 + 0) / 3 = 170, (255 + 0) / 3 = 85.
    {"DXT1 red above blue: four colours",
     DxtFormat::Dxt1,
     {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF},
     {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
     "0123321000003333",
     kColourAlpha},
    // The same ends swapped: the half, (0 + 255) / 2 = 127, and transparent black.
    {"DXT1 blue not above red: three colours and transparent black",
     DxtFormat::Dxt1,
     {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x1B, 0x00, 0xFF},
     {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, {0, 0, 0, 0}}},
     "0123321000003333",
     kColourAlpha},
    {"DXT1 equal ends: three colours too",
     DxtFormat::Dxt1,
     {0xE0, 0x07, 0xE0, 0x07, 0xE4, 0xE4, 0xE4, 0xE4},
     {{{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}}},
     "0123012301230123",
     kColourAlpha},
    // 0x8410: red 16 → 128 | 4 = 132, green 32 → 128 | 2 = 130, blue 16 → 132.
    // 0x0841: red 1 → 8, green 2 → 8, blue 1 → 8. Thirds cut: 272 / 3 = 90,
    // 268 / 3 = 89, 148 / 3 = 49, 146 / 3 = 48.
    {"DXT1 widening repeats the top bits, thirds are cut",
     DxtFormat::Dxt1,
     {0x10, 0x84, 0x41, 0x08, 0xFF, 0xAA, 0x55, 0x00},
     {{{132, 130, 132, 255}, {8, 8, 8, 255}, {90, 89, 90, 255}, {49, 48, 49, 255}}},
     "3333222211110000",
     kColourAlpha},
    // Pixel i holds nibble i (low nibble first), widened to i × 17; blue not
    // above red still gives four opaque colours.
    {"DXT3 explicit alpha, four colours whatever the ends",
     DxtFormat::Dxt3,
     {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4},
     {{{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}}},
     "0123012301230123",
     {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
    // 255 above 0: sevenths cut, 1530 / 7 = 218, 1275 / 7 = 182, 1020 / 7 =
    // 145, 765 / 7 = 109, 510 / 7 = 72, 255 / 7 = 36. Equal white ends and
    // index 3 everywhere: white, where DXT1 would be transparent black.
    {"DXT5 first alpha above the second: eight alphas",
     DxtFormat::Dxt5,
     {0xFF, 0x00, 0x88, 0xC6, 0xFA, 0x77, 0x39, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {{{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}},
     "3333333333333333",
     {255, 0, 218, 182, 145, 109, 72, 36, 36, 72, 109, 145, 182, 218, 0, 255}},
    // 41 not above 200: fifths cut, 364 / 5 = 72, 523 / 5 = 104, 682 / 5 =
    // 136, 841 / 5 = 168, then 0 and 255.
    {"DXT5 first alpha not above the second: six alphas, 0 and 255",
     DxtFormat::Dxt5,
     {0x29, 0xC8, 0x88, 0xC6, 0xFA, 0x40, 0x62, 0xFF, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF},
     {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
     "0123321000003333",
     {41, 200, 72, 104, 136, 168, 0, 255, 41, 41, 200, 200, 0, 0, 255, 255}},
    {"DXT5 equal alphas: six alphas too",
     DxtFormat::Dxt5,
     {0x64, 0x64, 0x88, 0xC6, 0xFA, 0x40, 0x62, 0xFF, 0x10, 0x84, 0x41, 0x08, 0xFF, 0xAA, 0x55, 0x00},
     {{{132, 130, 132, 255}, {8, 8, 8, 255}, {90, 89, 90, 255}, {49, 48, 49, 255}}},
     "3333222211110000",
     {100, 100, 100, 100, 100, 100, 0, 255, 100, 100, 100, 100, 0, 0, 255, 255}},
};
} // namespace

TEST(DxtBlocks, EachBlockDecodesToItsColoursAndAlphasWorkedOutByHand) {
    for (const BlockCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::uint8_t rgba[64];
        DecodeDxtBlock(c.format, c.block.data(), rgba);
        for (int i = 0; i < 16; ++i) {
            const Rgba& colour = c.colours[static_cast<std::size_t>(c.indices[i] - '0')];
            const int alpha = c.alphas[i] < 0 ? colour[3] : c.alphas[i];
            const Rgba expected = {colour[0], colour[1], colour[2], alpha};
            const Rgba got = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
            EXPECT_EQ(got, expected) << "pixel " << i;
        }
    }
}
