// Letterbox maths.
#include "window/letterbox.h"

#include <algorithm>
#include <cmath>

// Fits a centred 4:3 picture into the output and maps window points back through that box, which
// must come from the same output size.
Letterbox FitScreen(int ow, int oh) {
    Letterbox b;
    if (ow <= 0 || oh <= 0) {
        return b;
    }
    // Width-limited or height-limited, whichever leaves the picture whole.
    if (static_cast<long long>(ow) * 600 <= static_cast<long long>(oh) * 800) {
        b.w = ow;
        b.h = static_cast<int>(static_cast<long long>(ow) * 600 / 800);
    } else {
        // For 1920 x 1080 the height limits: w is 1440 and x becomes 240.
        b.h = oh;
        b.w = static_cast<int>(static_cast<long long>(oh) * 800 / 600);
    }
    // A 1 x 500 output would give height 0, and WindowToScreen divides by it.
    b.w = std::max(b.w, 1);
    b.h = std::max(b.h, 1);
    b.x = (ow - b.w) / 2;
    b.y = (oh - b.h) / 2;
    return b;
}

void WindowToScreen(const Letterbox& box, int ow, int oh, int ww, int wh, int wx, int wy, int& sx, int& sy) {
    const double kx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
    const double ky = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
    const double px = (wx + 0.5) * kx, py = (wy + 0.5) * ky; // the centre of the pixel under the pointer
    // Floor keeps a point just left of the picture at -1; a bare cast would give 0.
    sx = static_cast<int>(std::floor((px - box.x) * 800.0 / box.w));
    sy = static_cast<int>(std::floor((py - box.y) * 600.0 / box.h));
}
