// raster/: the game's picture drawn in memory, the same bytes for every host.
//
// The raster carries out the game's drawing calls (textures with their frame
// grids, sprites with origin, tint, opacity, scale, flips, angle and part of a
// frame, and the clip that holds from frame to frame) into one 800 × 600
// picture, and the player's own screens draw over it with rectangles and
// text. Standard C++ only: the window shows the picture through one streaming
// texture, the frontend core hands it to the frontend as it is, the browser
// puts it on its canvas once a frame, and headless runs write it as PNG.
//
// The picture is opaque wherever it is written: each pixel is one 32-bit word
// 0xFFRRGGBB (alpha in the top byte, always 255), rows top to bottom with no
// padding. That is SDL's ARGB8888 and the frontend's XRGB8888.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "render/frame_grid.h"
#include "render/image.h"

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// A clip rectangle with right and bottom exclusive.
struct ClipRect {
    int left = 0, top = 0, right = kScreenWidth, bottom = kScreenHeight;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const ClipRect&) const = default;
};

// The game's clip, kept inside the screen.
ClipRect ScreenClip(int left, int top, int right, int bottom);

// Where a sprite lands on screen, before clipping: the frame's top-left
// corner goes to (x, y) minus the origin times the scale, rounded to whole
// pixels. `screen` is left, top, width, height.
struct SpritePlacement {
    PixelRect source;
    PixelRect screen;
    bool flipX = false, flipY = false;
};
std::optional<SpritePlacement> PlaceSprite(const FrameGrid& grid, float x, float y, int frame, float scaleX,
                                           float scaleY, float u0, float v0, float u1, float v1);

class Raster {
public:
    static constexpr std::size_t kPixels = std::size_t{kScreenWidth} * kScreenHeight;
    static constexpr std::size_t kPitch = std::size_t{kScreenWidth} * 4; // bytes a row

    Raster();
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // The picture, kPixels words; the buffer stays where it is for the
    // raster's whole life.
    std::uint32_t* pixels() { return pixels_.data(); }
    const std::uint32_t* pixels() const { return pixels_.data(); }

    // Textures by the game's ids (any int); a new game starts with none, and
    // with the whole screen as its clip. False for an empty image.
    bool setTexture(int id, const RgbaImage& image, const GridRequest& request);
    void dropTextures();
    const FrameGrid* grid(int id) const;

    // Starts a frame: an opaque black picture, and the clip the game set
    // last, which holds until it sets another.
    void beginFrame();
    // The game's clip.
    void setClip(int left, int top, int right, int bottom);
    // The whole screen for the player's own screens over the game's frame,
    // until the next frame brings the game's clip back.
    void useWholeScreen();
    const ClipRect& clip() const { return clip_; }

    // The game's DrawSprite. A texture never set, a frame outside its grid,
    // a zero, NaN or huge position or scale, or an empty clip draws nothing.
    void drawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1);

    // The player's own screens: a rectangle of one ARGB colour (top byte
    // opacity) blended over the picture inside the current clip.
    void fillRect(const PixelRect& rect, std::uint32_t argb);
    // A coverage mask (text): `w` × `h` bytes of coverage 0 to 255, `stride`
    // bytes a row, its top-left corner at (x, y), drawn in `argb` (opacity
    // times coverage), clipped to `box` and the current clip.
    void drawMask(const std::uint8_t* mask, int w, int h, int stride, int x, int y, std::uint32_t argb,
                  const ClipRect& box);

    // When set, every draw that reaches the picture adds the screen
    // rectangle it covers after clipping (the benchmark's floor is storing
    // each of them once).
    std::vector<ClipRect>* drawnRects = nullptr;

private:
    struct Texture;
    void drawRuns(const Texture& t, const SpritePlacement& p, const ClipRect& on, std::uint32_t colour);
    void drawScaled(const Texture& t, const SpritePlacement& p, const ClipRect& on, std::uint32_t colour);
    void drawTurned(const Texture& t, const SpritePlacement& p, std::uint32_t colour, int pivotX, int pivotY,
                    double degrees);
    // One colour (0xAARRGGBB, top byte opacity) over a rectangle already clipped.
    void blendRect(const ClipRect& on, std::uint32_t argb);

    std::vector<std::uint32_t> pixels_;
    std::map<int, std::unique_ptr<Texture>> textures_;
    ClipRect clip_;     // what draws are clipped to now
    ClipRect gameClip_; // what the game last set
    // The scaled path's screen columns [begin, end) that show one image column.
    struct ColumnSpan {
        int begin = 0, end = 0, column = 0;
    };
    std::vector<ColumnSpan> spans_;
};
