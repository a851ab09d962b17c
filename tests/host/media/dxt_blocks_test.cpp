// Our DXT blocks decode to exactly the bytes libsquish gives for them: many
// random blocks of each format, and blocks made to reach each mode (DXT1's
// three colours with equal and reversed end colours, DXT5's six alphas).
#include <gtest/gtest.h>

#include <squish.h>

#include <array>
#include <cstring>
#include <random>

#include "media/dxt_blocks.h"

namespace {
struct Format {
    const char* name;
    DxtFormat format;
    int flags;
};
constexpr Format kFormats[] = {
    {"DXT1", DxtFormat::Dxt1, squish::kDxt1},
    {"DXT3", DxtFormat::Dxt3, squish::kDxt3},
    {"DXT5", DxtFormat::Dxt5, squish::kDxt5},
};
} // namespace

TEST(DxtBlocks, EveryBlockDecodesAsLibsquishDecodesIt) {
    std::mt19937 random(20240611);
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        const std::size_t colourAt = f.format == DxtFormat::Dxt1 ? 0 : 8;
        int mismatches = 0;
        for (int n = 0; n < 200000 && mismatches < 5; ++n) {
            std::array<std::uint8_t, 16> block{};
            for (std::size_t i = 0; i < DxtBlockBytes(f.format); ++i) {
                block[i] = static_cast<std::uint8_t>(random());
            }
            switch (n % 4) { // the edge modes as often as the plain ones
            case 1:          // equal end colours
                block[colourAt + 2] = block[colourAt];
                block[colourAt + 3] = block[colourAt + 1];
                break;
            case 2: // equal end alphas
                block[1] = block[0];
                break;
            case 3: // ends in every order
                std::swap(block[colourAt], block[colourAt + 2]);
                std::swap(block[0], block[1]);
                break;
            }
            std::uint8_t ours[64], theirs[64];
            DecodeDxtBlock(f.format, block.data(), ours);
            squish::Decompress(theirs, block.data(), f.flags);
            if (std::memcmp(ours, theirs, 64) != 0) {
                ++mismatches;
                ADD_FAILURE() << "block " << n << " differs";
            }
        }
    }
}
