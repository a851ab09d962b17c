// Red and blue traded, sixteen pixels at a time in the wasm's 128-bit lanes
// (picture.h).
#include "picture.h"

#include <wasm_simd128.h>

namespace page {

void PictureToRgba(const std::uint32_t* words, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; i += 16) {
        const std::uint32_t* from = words + i;
        std::uint8_t* to = rgba + i * 4;
        for (int part = 0; part < 4; ++part) {
            const v128_t v = wasm_v128_load(from + part * 4);
            wasm_v128_store(to + part * 16,
                            wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
        }
    }
}

} // namespace page
