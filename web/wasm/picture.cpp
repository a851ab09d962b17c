// Red and blue traded in a texture, sixteen bytes at a time in the wasm's
// 128-bit lanes (picture.h).
#include "picture.h"

#include <utility>

#include <wasm_simd128.h>

namespace page {

void TradeRedAndBlue(RgbaImage& image) {
    std::uint8_t* p = image.pixels.data();
    const std::size_t bytes = image.pixels.size() & ~std::size_t{3};
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const v128_t v = wasm_v128_load(p + i);
        wasm_v128_store(p + i, wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    }
    for (; i < bytes; i += 4) {
        std::swap(p[i], p[i + 2]);
    }
}

} // namespace page
