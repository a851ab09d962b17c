// The renderer: frame grids to source rectangles, origins and scales to
// screen rectangles rounded to whole pixels (SDL's software path would
// truncate them), and the clip kept as the game set it, from frame to frame.
#include "render/renderer.h"

#include <algorithm>
#include <cmath>

namespace {
// Turns the game's draw calls into SDL copies. setTexture uploads an image and stores it with its
// frame grid under the game's id; drawSprite looks that up, has PlaceSprite work out the source
// and screen rectangles, and drops what would not show before it sets clip and colour and copies.
// Two clips are kept: clip_ is what draws use now, gameClip_ what the game last set.
// useWholeScreen widens only the first, so beginFrame can restore it from the second.
int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
// NaN and infinity have no int value, so they must be stopped before they reach Round.
bool Sane(float v) {
    return std::isfinite(v) && std::fabs(v) < 1.0e6f;
}
} // namespace

ClipRect ScreenClip(int left, int top, int right, int bottom) {
    // Each edge is clamped by itself, so a rectangle wholly off the screen collapses: left 900 and
    // right 950 both become 800, and empty() is then true.
    ClipRect c{std::clamp(left, 0, kScreenWidth), std::clamp(top, 0, kScreenHeight), std::clamp(right, 0, kScreenWidth),
               std::clamp(bottom, 0, kScreenHeight)};
    return c;
}

std::optional<SpritePlacement> PlaceSprite(const FrameGrid& grid, float x, float y, int frame, float scaleX,
                                           float scaleY, float u0, float v0, float u1, float v1) {
    if (!Sane(x) || !Sane(y) || !Sane(scaleX) || !Sane(scaleY) || scaleX == 0 || scaleY == 0) {
        return std::nullopt;
    }
    auto cell = grid.source(frame);
    if (!cell) {
        return std::nullopt;
    }
    double uA = 0, uB = 1, vA = 0, vB = 1;
    // Part of the frame, as fractions of it; anything odd means all of it.
    if (Sane(u0) && Sane(u1) && Sane(v0) && Sane(v1) && u0 >= 0 && v0 >= 0 && u1 <= 1 && v1 <= 1 && u1 > u0 &&
        v1 > v0) {
        uA = u0, uB = u1, vA = v0, vB = v1;
    }
    SpritePlacement p;
    // Both edges are rounded, not the width, so neighbouring parts share an edge: a cell 25 wide
    // cut at 0.5 gives 0 to 13 and 13 to 25, with no gap or overlap.
    const int sx0 = cell->x + Round(uA * cell->w), sx1 = cell->x + Round(uB * cell->w);
    const int sy0 = cell->y + Round(vA * cell->h), sy1 = cell->y + Round(vB * cell->h);
    p.source = PixelRect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // A thin slice can round away: 0.01 to 0.04 of a cell 10 wide starts and ends at pixel 0.
    if (p.source.w <= 0 || p.source.h <= 0) {
        return std::nullopt;
    }
    const double fw = grid.drawWidth, fh = grid.drawHeight;
    // With x 100, origin 10, draw width 40 and scale 2, the whole frame runs from 80 to 160. With
    // scale -2 it runs from 120 back to 40.
    const double left = x - static_cast<double>(grid.request.originX) * scaleX + uA * fw * scaleX;
    const double top = y - static_cast<double>(grid.request.originY) * scaleY + vA * fh * scaleY;
    const double right = left + (uB - uA) * fw * scaleX;
    const double bottom = top + (vB - vA) * fh * scaleY;
    // A negative scale leaves right below left, so the edges are sorted to give SDL a positive
    // size; flipX and flipY keep the mirroring that sorting loses.
    const int l = Round(std::min(left, right)), r = Round(std::max(left, right));
    const int t = Round(std::min(top, bottom)), b = Round(std::max(top, bottom));
    if (r <= l || b <= t) {
        return std::nullopt;
    }
    p.screen = SDL_Rect{l, t, r - l, b - t};
    p.flipX = scaleX < 0;
    p.flipY = scaleY < 0;
    return p;
}

void ApplyColour(SDL_Texture* texture, std::uint32_t argb) {
    // The casts keep the low byte, so 0x80FF4020 gives red FF, green 40, blue 20 and alpha 80. SDL
    // keeps these on the texture until they are set again, so each draw sets its own.
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb));
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(argb >> 24));
}

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer) {}

Renderer::~Renderer() {
    // Needs the SDL renderer still alive, since destroying that frees its textures too.
    dropTextures();
}

bool Renderer::setTexture(int id, const RgbaImage& image, const GridRequest& request) {
    // The old texture goes before the new one is tried, so after a failure the id has none: grid
    // returns null and drawSprite does nothing.
    auto old = textures_.find(id);
    if (old != textures_.end()) {
        SDL_DestroyTexture(old->second.texture);
        textures_.erase(old);
    }
    if (image.empty()) {
        return false;
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (t == nullptr) {
        return false;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    textures_[id] = Texture{t, MakeFrameGrid(request, image.width, image.height)};
    return true;
}

void Renderer::dropTextures() {
    for (auto& [id, t] : textures_) {
        SDL_DestroyTexture(t.texture);
    }
    textures_.clear();
    gameClip_ = clip_ = ClipRect{};
}

const FrameGrid* Renderer::grid(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second.grid;
}

void Renderer::beginFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    clip_ = gameClip_;
}

void Renderer::applyClip(const ClipRect& c) {
    // Both callers turn back on an empty clip first, so width and height are positive here.
    const SDL_Rect r{c.left, c.top, c.right - c.left, c.bottom - c.top};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::setClip(int left, int top, int right, int bottom) {
    gameClip_ = clip_ = ScreenClip(left, top, right, bottom);
}

void Renderer::useWholeScreen() {
    clip_ = ClipRect{};
}

void Renderer::drawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                          float scaleY, float u0, float v0, float u1, float v1) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || clip_.empty() || (colour >> 24) == 0) {
        return;
    }
    const auto p = PlaceSprite(it->second.grid, x, y, frame, scaleX, scaleY, u0, v0, u1, v1);
    if (!p) {
        return;
    }
    // Nothing to do for a sprite wholly outside the clip.
    if (p->screen.x >= clip_.right || p->screen.y >= clip_.bottom || p->screen.x + p->screen.w <= clip_.left ||
        p->screen.y + p->screen.h <= clip_.top) {
        return;
    }
    // SDL's clip is shared: drawOverlay narrows it and OpenScreen lifts it, so it is set again for
    // each sprite.
    applyClip(clip_);
    SDL_Texture* t = it->second.texture;
    ApplyColour(t, colour);
    const SDL_Rect src{p->source.x, p->source.y, p->source.w, p->source.h};
    const int flip = (p->flipX ? SDL_FLIP_HORIZONTAL : 0) | (p->flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && angle == 0) {
        SDL_RenderCopy(renderer_, t, &src, &p->screen);
    } else {
        // Turned about the origin point, in degrees.
        const SDL_Point pivot{Round(x) - p->screen.x, Round(y) - p->screen.y};
        // The pivot counts from the screen rectangle's corner: x 100 with the rectangle at 80
        // gives 20. An angle that is not finite or is too large is drawn as 0.
        SDL_RenderCopyEx(renderer_, t, &src, &p->screen, Sane(angle) ? angle : 0.0, &pivot,
                         static_cast<SDL_RendererFlip>(flip));
    }
}

void Renderer::drawOverlay(SDL_Texture* texture, int x, int y, int w, int h, std::uint32_t colour,
                           const ClipRect& box) {
    // The overlap of the two rectangles. If they do not meet, left ends up at or past right (or
    // top past bottom), which empty() catches.
    const ClipRect c{std::max(clip_.left, box.left), std::max(clip_.top, box.top), std::min(clip_.right, box.right),
                     std::min(clip_.bottom, box.bottom)};
    if (c.empty() || texture == nullptr) {
        return;
    }
    applyClip(c);
    ApplyColour(texture, colour);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer_, texture, nullptr, &dst);
}
