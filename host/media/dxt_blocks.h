// The three block compressions of DDS files: every 4 × 4 block of pixels is
// two RGB565 end colours and a 2-bit index a pixel (DXT1, eight bytes),
// after eight bytes of alpha in DXT3 (4 bits a pixel) and DXT5 (two end
// alphas and a 3-bit index a pixel). The end colours widen to 8 bits by
// repeating their top bits and the colours between them are integer
// averages, so every block decodes to the same bytes on every host.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DxtFormat { Dxt1, Dxt3, Dxt5 };

// Bytes one block of the format takes.
constexpr std::size_t DxtBlockBytes(DxtFormat format) {
    return format == DxtFormat::Dxt1 ? 8 : 16;
}

// One block's 16 pixels, row by row, as R, G, B, A bytes.
void DecodeDxtBlock(DxtFormat format, const std::uint8_t* block, std::uint8_t rgba[64]);
