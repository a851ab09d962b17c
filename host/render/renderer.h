// render/: the pictures on the screen: RGBA images in memory, the frame grid
// of a texture, and the SDL renderer that draws the game's sprites and clip.
//
// Drawing the game's calls with an SDL renderer onto the 800 × 600 screen:
// textures with their frame grids, sprites with origin, tint, opacity and
// scale, and the clip rectangle. The same code draws into a window's screen
// texture and, for headless pictures, into a memory surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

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
// corner goes to (x, y) minus the origin times the scale.
struct SpritePlacement {
    PixelRect source;
    SDL_Rect screen;
    bool flipX = false, flipY = false;
};
std::optional<SpritePlacement> PlaceSprite(const FrameGrid& grid, float x, float y, int frame, float scaleX,
                                           float scaleY, float u0, float v0, float u1, float v1);

class Renderer {
public:
    // Draws with `renderer` (not owned) onto its current target.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }

    // Textures by the game's ids; a new game starts with none, and with the
    // whole screen as its clip.
    bool setTexture(int id, const RgbaImage& image, const GridRequest& request);
    void dropTextures();
    const FrameGrid* grid(int id) const;

    // Starts a frame: black screen, and the clip the game set last, which
    // holds until it sets another.
    void beginFrame();
    // The game's clip.
    void setClip(int left, int top, int right, int bottom);
    // The whole screen for the player's own screens over the game's frame,
    // until the next frame brings the game's clip back.
    void useWholeScreen();
    const ClipRect& clip() const { return clip_; }
    void drawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1);
    // A texture of our own (text), its top-left corner at (x, y), clipped to
    // `box` as well as to the game's clip.
    void drawOverlay(SDL_Texture* texture, int x, int y, int w, int h, std::uint32_t colour, const ClipRect& box);

private:
    void applyClip(const ClipRect& clip);

    struct Texture {
        SDL_Texture* texture = nullptr;
        FrameGrid grid;
    };
    SDL_Renderer* renderer_;
    std::map<int, Texture> textures_;
    ClipRect clip_;     // what draws are clipped to now
    ClipRect gameClip_; // what the game last set
};

// An ARGB colour as SDL's colour and alpha modulation.
void ApplyColour(SDL_Texture* texture, std::uint32_t argb);
