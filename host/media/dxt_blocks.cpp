// DXT1, DXT3 and DXT5 blocks to RGBA. A DXT1 block whose first end colour is
// not above the second holds three colours and transparent black; DXT3 and
// DXT5 colour blocks always hold four. A DXT5 block whose first end alpha is
// above the second holds eight alphas, else six with 0 and 255.
#include "media/dxt_blocks.h"

namespace {
// A little-endian RGB565 colour widened to 8 bits a channel, and its word.
int EndColour(const std::uint8_t* packed, std::uint8_t colour[4]) {
    const int value = packed[0] | packed[1] << 8;
    const int red = (value >> 11) & 0x1F, green = (value >> 5) & 0x3F, blue = value & 0x1F;
    colour[0] = static_cast<std::uint8_t>(red << 3 | red >> 2);
    colour[1] = static_cast<std::uint8_t>(green << 2 | green >> 4);
    colour[2] = static_cast<std::uint8_t>(blue << 3 | blue >> 2);
    colour[3] = 255;
    return value;
}

void ColourBlock(const std::uint8_t* block, bool threeColourMode, std::uint8_t rgba[64]) {
    std::uint8_t codes[4][4];
    const int a = EndColour(block, codes[0]);
    const int b = EndColour(block + 2, codes[1]);
    const bool three = threeColourMode && a <= b;
    for (int c = 0; c < 3; ++c) {
        const int first = codes[0][c], second = codes[1][c];
        if (three) {
            codes[2][c] = static_cast<std::uint8_t>((first + second) / 2);
            codes[3][c] = 0;
        } else {
            codes[2][c] = static_cast<std::uint8_t>((2 * first + second) / 3);
            codes[3][c] = static_cast<std::uint8_t>((first + 2 * second) / 3);
        }
    }
    codes[2][3] = 255;
    codes[3][3] = three ? 0 : 255;
    for (int i = 0; i < 16; ++i) {
        const int index = (block[4 + i / 4] >> (2 * (i % 4))) & 0x3;
        for (int c = 0; c < 4; ++c) {
            rgba[4 * i + c] = codes[index][c];
        }
    }
}

// Four bits a pixel, the low nibble first, widened by repeating them.
void ExplicitAlpha(const std::uint8_t* block, std::uint8_t rgba[64]) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        rgba[4 * i + 3] = static_cast<std::uint8_t>(nibble | nibble << 4);
    }
}

void InterpolatedAlpha(const std::uint8_t* block, std::uint8_t rgba[64]) {
    const int first = block[0], second = block[1];
    std::uint8_t codes[8] = {block[0], block[1]};
    if (first <= second) {
        for (int i = 1; i < 5; ++i) {
            codes[1 + i] = static_cast<std::uint8_t>(((5 - i) * first + i * second) / 5);
        }
        codes[6] = 0;
        codes[7] = 255;
    } else {
        for (int i = 1; i < 7; ++i) {
            codes[1 + i] = static_cast<std::uint8_t>(((7 - i) * first + i * second) / 7);
        }
    }
    // Two runs of three bytes, each eight 3-bit indices from the lowest bits up.
    for (int half = 0; half < 2; ++half) {
        const std::uint8_t* run = block + 2 + 3 * half;
        const std::uint32_t bits = run[0] | run[1] << 8 | static_cast<std::uint32_t>(run[2]) << 16;
        for (int j = 0; j < 8; ++j) {
            rgba[4 * (8 * half + j) + 3] = codes[(bits >> (3 * j)) & 0x7];
        }
    }
}
} // namespace

void DecodeDxtBlock(DxtFormat format, const std::uint8_t* block, std::uint8_t rgba[64]) {
    switch (format) {
    case DxtFormat::Dxt1:
        ColourBlock(block, true, rgba);
        break;
    case DxtFormat::Dxt3:
        ColourBlock(block + 8, false, rgba);
        ExplicitAlpha(block, rgba);
        break;
    case DxtFormat::Dxt5:
        ColourBlock(block + 8, false, rgba);
        InterpolatedAlpha(block, rgba);
        break;
    }
}
