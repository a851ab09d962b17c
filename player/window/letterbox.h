// Fitting the 800 × 600 screen into a window of any size: the largest
// rectangle of the same shape, centred, with black bars around it; and the
// way back from a window point to a screen point for the mouse.
#pragma once

struct Letterbox {
    int x = 0, y = 0, w = 800, h = 600;
};

Letterbox FitScreen(int outputWidth, int outputHeight);
// A point in window coordinates (windowWidth × windowHeight) to screen
// coordinates, for a letterbox computed in output pixels (which differ from
// window coordinates on high-density displays). Points on the bars map to
// positions outside 0..799 × 0..599.
void WindowToScreen(const Letterbox& box, int outputWidth, int outputHeight, int windowWidth, int windowHeight, int wx,
                    int wy, int& sx, int& sy);
