// The stand-in rasteriser: everything is drawn opaque or with the alpha of
// its colour replacing what was there, which is all a sheet needs.
#include "standin/canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {
// 3 × 5 glyphs, rows top to bottom, '#' a dot.
struct Glyph {
    char c;
    // Fifteen characters, three to a row: index k is column k % 3 of row k / 3. The 'L' string
    // thus reads as four rows with only the left dot, then a full bottom row.
    const char* rows;
};
constexpr Glyph kGlyphs[] = {
    {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"}, {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"},
    {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
    {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."}, {'T', "###.#..#..#..#."},
    {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
    {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
    {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."}, {'4', "#.##.####..#..#"}, {'5', "####..##...###."},
    {'6', ".###..####.####"}, {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
    {'-', "......###......"}, {'.', ".............#."}, {'!', ".#..#..#.....#."}, {'?', "##...#.#.....#."},
};

const char* GlyphRows(char c) {
    // The cast to unsigned char matters because plain char may be signed, and toupper is undefined
    // for negative values other than EOF.
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs) {
        if (g.c == u) {
            return g.rows;
        }
    }
    return nullptr;
}

// Clamps before converting, since casting a float outside the byte range is undefined. The
// fraction is cut off, not rounded: 177.5 becomes 177.
std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}
} // namespace

// Up to 1 the factor multiplies each channel; above 1 the excess is the share of the way to white,
// so 2 or more gives pure white. A channel of 100 becomes 50 at 0.5 and 177 at 1.5. Alpha is kept.
Rgba Shade(Rgba c, float f) {
    if (f <= 1.0f) {
        return Rgba{Channel(c.r * f), Channel(c.g * f), Channel(c.b * f), c.a};
    }
    const float t = std::min(f - 1.0f, 1.0f);
    return Rgba{Channel(c.r + (255 - c.r) * t), Channel(c.g + (255 - c.g) * t), Channel(c.b + (255 - c.b) * t), c.a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    // The bytes are promoted to int, so a falling channel works: from 200 to 100 at t 0.25 gives
    // 175. A t outside 0 to 1 extrapolates until Channel clamps it.
    auto m = [t](std::uint8_t x, std::uint8_t y) { return Channel(x + (y - x) * t); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Only a reference to the image is kept, so the image must outlive the canvas.
Canvas::Canvas(RgbaImage& image, int x, int y, int w, int h) : image_(image), x_(x), y_(y), w_(w), h_(h) {}

void Canvas::pixel(int x, int y, Rgba c) {
    // The shapes end up here, so they may run over any edge. The box test keeps a frame off its
    // neighbours; the second test below covers a box that itself reaches past the image.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    const int ix = x_ + x, iy = y_ + y;
    if (ix < 0 || iy < 0 || ix >= image_.width || iy >= image_.height) {
        return;
    }
    std::uint8_t* p = image_.at(ix, iy);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Canvas::rect(int x, int y, int w, int h, Rgba c) {
    // Cutting to the box before the loops keeps an oversized rectangle cheap: x -3 with width 5
    // visits only columns 0 and 1. A zero or negative size leaves the loops empty.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
    for (int j = y0; j < y1; ++j) {
        for (int i = x0; i < x1; ++i) {
            pixel(i, j, c);
        }
    }
}

void Canvas::frame(int x, int y, int w, int h, int t, Rgba c) {
    // The four bars lie inside the given outline and overlap at the corners, which does not show
    // because pixels are replaced rather than blended.
    rect(x, y, w, t, c);
    rect(x, y + h - t, w, t, c);
    rect(x, y, t, h, c);
    rect(x + w - t, y, t, h, c);
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            // A pixel counts when its centre is inside. A very small shape can therefore miss them
            // all: radius 0.5 around the corner (5, 5) gives 1 + 1 = 2 for the nearest centres and
            // paints nothing.
            const float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                pixel(i, j, c);
            }
        }
    }
}

void Canvas::ring(float cx, float cy, float r, float t, Rgba c) {
    const int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
    const int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
    for (int j = y0; j <= y1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            const float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy);
            // The thickness grows inwards from r, so the outer size stays fixed and a thickness of
            // r or more fills the disc.
            if (d <= r && d >= r - t) {
                pixel(i, j, c);
            }
        }
    }
}

void Canvas::line(float x0, float y0, float x1, float y1, float t, Rgba c) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    // Discs are stamped at most half a pixel apart, so a 10-pixel line takes 20 steps. At least
    // one step avoids dividing by zero when both ends coincide. The round ends reach t / 2 beyond
    // the end points.
    const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
    for (int s = 0; s <= steps; ++s) {
        const float k = static_cast<float>(s) / steps;
        ellipse(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, t / 2, t / 2, c);
    }
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba c) {
    const int minX = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    const int maxX = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    const int minY = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    const int maxY = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    // Twice the signed area of the triangle a, b, p; the sign tells on which side of a-b the point
    // lies.
    auto edge = [](float ax, float ay, float bx, float by, float px, float py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const float area = edge(x0, y0, x1, y1, x2, y2);
    if (area == 0) {
        return;
    }
    for (int j = minY; j <= maxY; ++j) {
        for (int i = minX; i <= maxX; ++i) {
            const float px = i + 0.5f, py = j + 0.5f;
            // Dividing by the whole area cancels the winding, so corners may come in either order
            // and inside is always three values of zero or more.
            const float a = edge(x1, y1, x2, y2, px, py) / area;
            const float b = edge(x2, y2, x0, y0, px, py) / area;
            const float d = edge(x0, y0, x1, y1, px, py) / area;
            if (a >= 0 && b >= 0 && d >= 0) {
                pixel(i, j, c);
            }
        }
    }
}

void Canvas::text(int x, int y, std::string_view s, int scale, Rgba c) {
    for (std::size_t n = 0; n < s.size(); ++n) {
        const char* rows = GlyphRows(s[n]);
        if (rows == nullptr) {
            continue;
        }
        // Three dots and a one-dot gap per character. The position comes from n, so skipped
        // characters still take their space, as textWidth assumes.
        const int gx = x + static_cast<int>(n) * 4 * scale;
        for (int k = 0; k < 15 && rows[k] != '\0'; ++k) {
            if (rows[k] == '#') {
                rect(gx + (k % 3) * scale, y + (k / 3) * scale, scale, scale, c);
            }
        }
    }
}
