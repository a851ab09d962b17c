// A little rasteriser for the stand-in art: filled shapes, thick lines and a
// 3 × 5 pixel font, painted straight into an RgbaImage inside a clip box.
// Coordinates are relative to the box, so a frame is painted the same way
// wherever it sits on its sheet.
#pragma once

#include <cstdint>
#include <string_view>

#include "render/image.h"

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t a = 255) {
    return Rgba{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb), a};
}
Rgba Shade(Rgba c, float factor); // factor < 1 darker, > 1 lighter
Rgba Mix(Rgba a, Rgba b, float t);

class Canvas {
public:
    // Paints into `image` inside the box (x, y, w, h), clipped to the image.
    Canvas(RgbaImage& image, int x, int y, int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }

    void pixel(int x, int y, Rgba c);
    void fill(Rgba c) { rect(0, 0, w_, h_, c); }
    void rect(int x, int y, int w, int h, Rgba c);
    void frame(int x, int y, int w, int h, int thickness, Rgba c);
    void ellipse(float cx, float cy, float rx, float ry, Rgba c);
    void circle(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c);
    // Text in the 3 × 5 font, `scale` pixels a dot; unknown letters are blanks.
    void text(int x, int y, std::string_view s, int scale, Rgba c);
    static int textWidth(std::string_view s, int scale) { return static_cast<int>(s.size()) * 4 * scale - scale; }

private:
    RgbaImage& image_;
    int x_, y_, w_, h_;
};
