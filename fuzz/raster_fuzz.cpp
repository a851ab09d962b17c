// Turns the fuzzer's bytes into the raster's calls as a careless host could
// make them: textures of any size with any grid, sprites at NaN, infinite or
// huge places, scales and angles, frames outside the grid, empty and inverted
// clips, rectangles and masks past the screen. Nothing may crash or touch
// memory outside its buffers (the sanitizers watch), and the picture stays
// opaque whatever was drawn.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "raster/raster.h"

namespace {
// One raster lives through the whole process and takes a stream of calls decoded from the input.
// Each round of the loop in the entry point reads an operation number and then that operation's
// arguments, until the bytes run out; the alpha of the finished picture is checked after that. The
// pickers mix plausible values with extreme ones, so one input can hold both. Textures and the
// frame are reset first, because both would otherwise carry over from the previous input.
Raster g_raster;

float PickFloat(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return std::numeric_limits<float>::infinity();
    case 2:
        return -std::numeric_limits<float>::infinity();
    case 3:
        return in.ConsumeFloatingPoint<float>();
    case 4:
        return in.ConsumeFloatingPointInRange<float>(-2.0f, 2.0f);
    default:
        return in.ConsumeFloatingPointInRange<float>(-1000.0f, 1000.0f);
    }
}

// Half the picks span the whole int range, up to its very ends, where a sum or difference can
// overflow; the rest fall in -100 to 900.
int PickInt(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-100, 900);
}

void SetTexture(FuzzedDataProvider& in) {
    // The sprite case draws its texture number from this same range, so sprites meet set, unset
    // and negative ids.
    const int id = in.ConsumeIntegralInRange<int>(-2, 8);
    const int w = in.ConsumeIntegralInRange<int>(0, 48), h = in.ConsumeIntegralInRange<int>(0, 48);
    RgbaImage image(w, h);
    // ConsumeBytes returns fewer bytes when the input runs short. The copy is as long as what came
    // back, so it cannot run past the image.
    const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(image.pixels.size());
    std::copy(bytes.begin(), bytes.end(), image.pixels.begin());
    GridRequest g;
    g.frameWidth = PickFloat(in);
    g.frameHeight = PickFloat(in);
    g.originX = PickFloat(in);
    g.originY = PickFloat(in);
    g.left = PickFloat(in);
    g.top = PickFloat(in);
    g.right = PickFloat(in);
    g.bottom = PickFloat(in);
    // Zero and negative counts come up in the small range, and the full range allows counts whose
    // product does not fit an int.
    g.columns = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-1, 8);
    g.rows = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-1, 8);
    g_raster.setTexture(id, image, g);
}

void DrawMask(FuzzedDataProvider& in) {
    const int w = in.ConsumeIntegralInRange<int>(0, 40), h = in.ConsumeIntegralInRange<int>(0, 40);
    // Rows may be padded: a width of 10 with 3 extra gives a stride of 13. The buffer is exactly
    // stride times height, so a read past the last row leaves the allocation.
    const int stride = w + in.ConsumeIntegralInRange<int>(0, 8);
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * h);
    const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(mask.size());
    std::copy(bytes.begin(), bytes.end(), mask.begin());
    // A braced list is evaluated left to right, so the same bytes give the same box with any
    // compiler.
    const ClipRect box{PickInt(in), PickInt(in), PickInt(in), PickInt(in)};
    const int x = PickInt(in), y = PickInt(in);
    g_raster.drawMask(mask.data(), w, h, stride, x, y, in.ConsumeIntegral<std::uint32_t>(), box);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    g_raster.dropTextures();
    g_raster.beginFrame();
    // Choosing the operation uses up at least one byte, so the loop ends. An operation cut off by
    // the end of the input gets the lowest value of each range: PickFloat then picks case 0, NaN.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            SetTexture(in);
            break;
        case 1:
            g_raster.beginFrame();
            break;
        case 2: {
            const int l = PickInt(in), t = PickInt(in), r = PickInt(in), b = PickInt(in);
            g_raster.setClip(l, t, r, b);
            break;
        }
        case 3:
            g_raster.useWholeScreen();
            break;
        case 4:
            g_raster.fillRect(PixelRect{PickInt(in), PickInt(in), PickInt(in), PickInt(in)},
                              in.ConsumeIntegral<std::uint32_t>());
            break;
        case 5:
            DrawMask(in);
            break;
        // Operations 6 and 7 both land here, so sprites are twice as likely as any other call.
        default: {
            const int texture = in.ConsumeIntegralInRange<int>(-2, 8);
            const float x = PickFloat(in), y = PickFloat(in);
            const int frame = PickInt(in);
            const float angle = in.ConsumeBool() ? PickFloat(in) : 0.0f;
            const std::uint32_t colour = in.ConsumeBool() ? 0xFFFFFFFFu : in.ConsumeIntegral<std::uint32_t>();
            const float scaleX = PickFloat(in), scaleY = PickFloat(in);
            const bool whole = in.ConsumeBool();
            const float u0 = whole ? 0 : PickFloat(in), v0 = whole ? 0 : PickFloat(in);
            const float u1 = whole ? 1 : PickFloat(in), v1 = whole ? 1 : PickFloat(in);
            g_raster.drawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
            break;
        }
        }
    }
    const std::uint32_t* p = g_raster.pixels();
    for (std::size_t i = 0; i < Raster::kPixels; ++i) {
        // Alpha is the top byte of a pixel: opaque black, 0xFF000000, gives 0xFF after the shift.
        if ((p[i] >> 24) != 0xFF) {
            std::fprintf(stderr, "raster fuzz: pixel %zu is not opaque (%08x)\n", i, static_cast<unsigned>(p[i]));
            std::abort();
        }
    }
    return 0;
}
