// The raster: sprites placed as the game has always seen them, drawn into
// the picture by two paths. Most sheet pixels are wholly opaque or wholly
// clear and nearly every draw is a whole frame at its own size in plain
// colour, so each texture keeps, row by row, its runs of opaque and of
// partial pixels: an unscaled, untinted, unturned draw copies the opaque runs
// (forwards or reversed), blends the partial ones and never looks at the
// clear ones. Everything else (scale, tint, opacity, angle) goes pixel by
// pixel through the general path, except a frame of one colour scaled up
// (the fade's black square), which is that colour over a rectangle, blended
// as the player's rectangles are.
//
// Blending is source over in whole numbers, each channel
// (s·a + d·(255 − a) + 127) / 255 rounded down, which is s itself at a = 255
// and d at a = 0; the picture's alpha is written 255 everywhere. A tint takes
// each channel to c·m / 255 rounded down, opacity included, as SDL's
// modulation did. Scaling is nearest-neighbour, each screen pixel taking the
// texel under its centre.
//
// [SECTION] Placement and blending helpers
// [SECTION] Textures and their runs
// [SECTION] Frames and clips
// [SECTION] The fast path: whole frames at their own size
// [SECTION] The general path: scale, tint, opacity, angle
// [SECTION] The player's own screens: rectangles and text masks
#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// [SECTION] Placement and blending helpers ----------------------------------------------------
namespace {
int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
bool Sane(float v) {
    return std::isfinite(v) && std::fabs(v) < 1.0e6f;
}
// Placed edges beyond this are refused before they are made whole numbers:
// far past the screen, and well inside an int (a huge frame size times a
// huge scale would not be).
constexpr double kFarthestEdge = 1.0e8;

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kPlain = 0xFFFFFFFFu;

// `s` over `d` with opacity `a` (0 to 255), two channels at a time: red and
// blue in one word, green in another, each lane below 2^16 throughout.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x007F007Fu;
    std::uint32_t g = ((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 0x7Fu;
    // x / 255 rounded down is (x + 1 + (x >> 8)) >> 8 for every x up to 255 · 255 + 127.
    rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
    return kOpaque | rb | (g << 8);
}

// x / 255 rounded down, for x up to 255 · 255 + 127.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// A texel tinted by the colour: each channel c·m / 255, alpha too.
inline std::uint32_t Tint(std::uint32_t t, std::uint32_t m) {
    const std::uint32_t a = Div255((t >> 24) * (m >> 24));
    const std::uint32_t r = Div255(((t >> 16) & 0xFFu) * ((m >> 16) & 0xFFu));
    const std::uint32_t g = Div255(((t >> 8) & 0xFFu) * ((m >> 8) & 0xFFu));
    const std::uint32_t b = Div255((t & 0xFFu) * (m & 0xFFu));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A tinted texel over `d`, with no branch: at opacity 255 the blend gives
// the texel itself and at 0 the picture, so runs of any texels go through
// one loop the compiler can widen.
inline std::uint32_t TintOver(std::uint32_t d, std::uint32_t t, std::uint32_t m) {
    const std::uint32_t tinted = Tint(t, m);
    return Over(d, tinted, tinted >> 24);
}

// One colour at opacity `a` over picture words, worked on as the words'
// 16-bit lanes, two channels each: a lane's low and high bytes are blended
// apart and put back, so the compiler works on eight lanes at a time without
// widening to 16 bits and narrowing again. The alpha byte goes through the
// same rule (255 over 255 stays 255).
struct ConstantBlend {
    // Lane 0 holds blue (low byte) and green, lane 1 red and alpha; each
    // addend is s·a plus one more than the rule's 127, for the division.
    std::uint16_t addLow[2], addHigh[2];
    std::uint16_t na;

    ConstantBlend(std::uint32_t s, std::uint32_t a) : na(static_cast<std::uint16_t>(255 - a)) {
        const std::uint32_t opaque = s | kOpaque;
        for (int lane = 0; lane < 2; ++lane) {
            addLow[lane] = static_cast<std::uint16_t>(((opaque >> (16 * lane)) & 0xFFu) * a + 128);
            addHigh[lane] = static_cast<std::uint16_t>(((opaque >> (16 * lane + 8)) & 0xFFu) * a + 128);
        }
    }
    // One picture word, as four bytes.
    void word(unsigned char* bytes) const {
        for (int lane = 0; lane < 2; ++lane) {
            std::uint16_t v;
            std::memcpy(&v, bytes + 2 * lane, 2);
            const auto low = static_cast<std::uint16_t>((v & 0xFFu) * na + addLow[lane]);
            const auto high = static_cast<std::uint16_t>((v >> 8) * na + addHigh[lane]);
            // With x = s·a + d·(255 − a) + 127, at most 255 · 255 + 127,
            // x / 255 rounded down is the high half of (x + 1) · 257.
            const auto l = static_cast<std::uint16_t>((std::uint32_t{low} * 257u) >> 16);
            const auto h = static_cast<std::uint16_t>((std::uint32_t{high} * 257u) >> 16);
            v = static_cast<std::uint16_t>(l | (h << 8));
            std::memcpy(bytes + 2 * lane, &v, 2);
        }
    }
    // `n` picture words: eight at a time (two vectors each pass), then the rest.
    void span(std::uint32_t* d, int n) const {
        auto* bytes = reinterpret_cast<unsigned char*>(d);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            for (int k = 0; k < 8; ++k) {
                word(bytes + 4 * (i + k));
            }
        }
        for (; i < n; ++i) {
            word(bytes + 4 * i);
        }
    }
};

// True when every texel of `source` is the same, which is then `texel`.
// Row by row with no branch inside a row, so the compiler can widen it.
bool OneColour(const std::uint32_t* texels, int width, const PixelRect& source, std::uint32_t& texel) {
    const std::uint32_t* first = texels + static_cast<std::size_t>(source.y) * width + source.x;
    texel = *first;
    for (int y = 0; y < source.h; ++y) {
        const std::uint32_t* row = first + static_cast<std::size_t>(y) * width;
        std::uint32_t differs = 0;
        for (int x = 0; x < source.w; ++x) {
            differs |= row[x] ^ texel;
        }
        if (differs != 0) {
            return false;
        }
    }
    return true;
}

// One texel (0xAARRGGBB) onto one picture word.
inline void Put(std::uint32_t& d, std::uint32_t t) {
    const std::uint32_t a = t >> 24;
    if (a == 255) {
        d = t;
    } else if (a != 0) {
        d = Over(d, t, a);
    }
}

// A rectangle given by its corner and size as edges kept near the screen,
// so that no edge is out of an int's range however far off it lies.
ClipRect Span(int x, int y, int w, int h) {
    const auto edge = [](std::int64_t v, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(v, -1, size + 1));
    };
    return ClipRect{edge(x, kScreenWidth), edge(y, kScreenHeight), edge(std::int64_t{x} + w, kScreenWidth),
                    edge(std::int64_t{y} + h, kScreenHeight)};
}

ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
}
} // namespace

ClipRect ScreenClip(int left, int top, int right, int bottom) {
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
    const int sx0 = cell->x + Round(uA * cell->w), sx1 = cell->x + Round(uB * cell->w);
    const int sy0 = cell->y + Round(vA * cell->h), sy1 = cell->y + Round(vB * cell->h);
    p.source = PixelRect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    if (p.source.w <= 0 || p.source.h <= 0) {
        return std::nullopt;
    }
    const double fw = grid.drawWidth, fh = grid.drawHeight;
    const double left = x - static_cast<double>(grid.request.originX) * scaleX + uA * fw * scaleX;
    const double top = y - static_cast<double>(grid.request.originY) * scaleY + vA * fh * scaleY;
    const double right = left + (uB - uA) * fw * scaleX;
    const double bottom = top + (vB - vA) * fh * scaleY;
    for (const double edge : {left, top, right, bottom}) {
        if (!(std::fabs(edge) < kFarthestEdge)) {
            return std::nullopt;
        }
    }
    const int l = Round(std::min(left, right)), r = Round(std::max(left, right));
    const int t = Round(std::min(top, bottom)), b = Round(std::max(top, bottom));
    if (r <= l || b <= t) {
        return std::nullopt;
    }
    p.screen = PixelRect{l, t, r - l, b - t};
    p.flipX = scaleX < 0;
    p.flipY = scaleY < 0;
    return p;
}

// [SECTION] Textures and their runs -----------------------------------------------------------
// A run of pixels in one image row that are all opaque or all partly clear;
// the wholly clear pixels between runs are never looked at.
struct Run {
    std::int32_t begin = 0, end = 0;
    bool opaque = false;
};

struct Raster::Texture {
    FrameGrid grid;
    int width = 0, height = 0;
    std::vector<std::uint32_t> texels;  // 0xAARRGGBB, rows top to bottom
    std::vector<Run> runs;              // row by row, left to right
    std::vector<std::uint32_t> rowRuns; // row y's runs are [rowRuns[y], rowRuns[y + 1])

    const std::uint32_t* row(int y) const { return texels.data() + static_cast<std::size_t>(y) * width; }
};

Raster::Raster() : pixels_(kPixels, kOpaque), spans_(kScreenWidth) {}

Raster::~Raster() = default;

bool Raster::setTexture(int id, const RgbaImage& image, const GridRequest& request) {
    textures_.erase(id);
    if (image.empty() ||
        image.pixels.size() / 4 / static_cast<std::size_t>(image.width) < static_cast<std::size_t>(image.height)) {
        return false;
    }
    auto t = std::make_unique<Texture>();
    t->grid = MakeFrameGrid(request, image.width, image.height);
    t->width = image.width;
    t->height = image.height;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    t->texels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        t->texels[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    t->rowRuns.reserve(static_cast<std::size_t>(image.height) + 1);
    for (int y = 0; y < image.height; ++y) {
        t->rowRuns.push_back(static_cast<std::uint32_t>(t->runs.size()));
        const std::uint32_t* row = t->row(y);
        for (int x = 0; x < image.width;) {
            const std::uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < image.width && (row[end] >> 24) == 0) {
                    ++end;
                }
            } else if (a == 255) {
                while (end < image.width && (row[end] >> 24) == 255) {
                    ++end;
                }
                t->runs.push_back(Run{x, end, true});
            } else {
                while (end < image.width && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) {
                    ++end;
                }
                t->runs.push_back(Run{x, end, false});
            }
            x = end;
        }
    }
    t->rowRuns.push_back(static_cast<std::uint32_t>(t->runs.size()));
    textures_[id] = std::move(t);
    return true;
}

void Raster::dropTextures() {
    textures_.clear();
    gameClip_ = clip_ = ClipRect{};
}

const FrameGrid* Raster::grid(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second->grid;
}

// [SECTION] Frames and clips ------------------------------------------------------------------
void Raster::beginFrame() {
    // Row by row from one black row: the C library's copy is the widest store at hand.
    std::uint32_t* rows = pixels_.data();
    std::fill(rows, rows + kScreenWidth, kOpaque);
    for (int y = 1; y < kScreenHeight; ++y) {
        std::memcpy(rows + static_cast<std::size_t>(y) * kScreenWidth, rows, kPitch);
    }
    clip_ = gameClip_;
}

void Raster::setClip(int left, int top, int right, int bottom) {
    gameClip_ = clip_ = ScreenClip(left, top, right, bottom);
}

void Raster::useWholeScreen() {
    clip_ = ClipRect{};
}

void Raster::drawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                        float scaleY, float u0, float v0, float u1, float v1) {
    auto it = textures_.find(texture);
    if (it == textures_.end() || clip_.empty() || (colour >> 24) == 0) {
        return;
    }
    const Texture& t = *it->second;
    const auto p = PlaceSprite(t.grid, x, y, frame, scaleX, scaleY, u0, v0, u1, v1);
    if (!p) {
        return;
    }
    // Turned about the origin point, in degrees clockwise on the screen.
    double turn = Sane(angle) ? std::fmod(static_cast<double>(angle), 360.0) : 0.0;
    if (turn != 0) {
        drawTurned(t, *p, colour, Round(x), Round(y), turn);
        return;
    }
    const ClipRect on =
        Intersect(clip_, ClipRect{p->screen.x, p->screen.y, p->screen.x + p->screen.w, p->screen.y + p->screen.h});
    if (on.empty()) {
        return;
    }
    if (drawnRects != nullptr) {
        drawnRects->push_back(on);
    }
    if (p->screen.w == p->source.w && p->screen.h == p->source.h) {
        drawRuns(t, *p, on, colour);
    } else {
        drawScaled(t, *p, on, colour);
    }
}

// [SECTION] The fast path: whole frames at their own size -------------------------------------
void Raster::drawRuns(const Texture& t, const SpritePlacement& p, const ClipRect& on, std::uint32_t colour) {
    const PixelRect& s = p.source;
    // Screen x of image column c: c + shift, or mirror − c when flipped.
    const int shift = p.screen.x - s.x;
    const int mirror = p.screen.x + s.x + s.w - 1;
    // The image columns that land inside the clip.
    const int first = p.flipX ? mirror - (on.right - 1) : on.left - shift;
    const int last = p.flipX ? mirror - on.left + 1 : on.right - shift;
    for (int sy = on.top; sy < on.bottom; ++sy) {
        const int dy = sy - p.screen.y;
        const int iy = p.flipY ? s.y + s.h - 1 - dy : s.y + dy;
        const std::uint32_t* src = t.row(iy);
        std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(sy) * kScreenWidth;
        const Run* run = t.runs.data() + t.rowRuns[static_cast<std::size_t>(iy)];
        const Run* end = t.runs.data() + t.rowRuns[static_cast<std::size_t>(iy) + 1];
        run = std::lower_bound(run, end, first, [](const Run& r, int x) { return r.end <= x; });
        for (; run != end && run->begin < last; ++run) {
            const int a = std::max(run->begin, first), b = std::min(run->end, last);
            const int n = b - a;
            if (colour != kPlain) {
                // Tinted or faded: every texel of the run through one blend.
                if (!p.flipX) {
                    std::uint32_t* d = dst + a + shift;
                    const std::uint32_t* from = src + a;
                    for (int i = 0; i < n; ++i) {
                        d[i] = TintOver(d[i], from[i], colour);
                    }
                } else {
                    std::uint32_t* d = dst + (mirror - b + 1);
                    const std::uint32_t* from = src + a;
                    for (int i = 0; i < n; ++i) {
                        d[i] = TintOver(d[i], from[n - 1 - i], colour);
                    }
                }
            } else if (!p.flipX) {
                std::uint32_t* d = dst + a + shift;
                const std::uint32_t* from = src + a;
                if (run->opaque) {
                    std::memcpy(d, from, static_cast<std::size_t>(n) * 4);
                } else {
                    for (int i = 0; i < n; ++i) {
                        d[i] = Over(d[i], from[i], from[i] >> 24);
                    }
                }
            } else {
                // Column c goes to mirror − c: the run lands reversed, ending at mirror − a.
                std::uint32_t* d = dst + (mirror - b + 1);
                const std::uint32_t* from = src + a;
                if (run->opaque) {
                    for (int i = 0; i < n; ++i) {
                        d[i] = from[n - 1 - i];
                    }
                } else {
                    for (int i = 0; i < n; ++i) {
                        const std::uint32_t texel = from[n - 1 - i];
                        d[i] = Over(d[i], texel, texel >> 24);
                    }
                }
            }
        }
    }
}

// [SECTION] The general path: scale, tint, opacity, angle -------------------------------------
void Raster::drawScaled(const Texture& t, const SpritePlacement& p, const ClipRect& on, std::uint32_t colour) {
    const PixelRect& s = p.source;
    const std::int64_t w = p.screen.w, h = p.screen.h;
    // A frame of one colour (the fade's black square) shows that colour all
    // over the rectangle. Looked for only when the frame is much smaller
    // than what it covers, so the look costs little beside the draw.
    const std::int64_t covered = std::int64_t{on.right - on.left} * (on.bottom - on.top);
    std::uint32_t raw = 0;
    if (std::int64_t{s.w} * s.h * 4 <= covered && OneColour(t.texels.data(), t.width, s, raw)) {
        blendRect(on, colour == kPlain ? raw : Tint(raw, colour));
        return;
    }
    // Each screen column's image column, the texel under its centre, as
    // spans of screen columns that show the same image column.
    int spans = 0;
    for (int sx = on.left; sx < on.right; ++sx) {
        const std::int64_t u = sx - p.screen.x;
        const int c = static_cast<int>(((2 * u + 1) * s.w) / (2 * w));
        const int column = p.flipX ? s.x + s.w - 1 - c : s.x + c;
        if (spans == 0 || spans_[static_cast<std::size_t>(spans) - 1].column != column) {
            spans_[static_cast<std::size_t>(spans++)] = ColumnSpan{sx, sx + 1, column};
        } else {
            ++spans_[static_cast<std::size_t>(spans) - 1].end;
        }
    }
    for (int sy = on.top; sy < on.bottom; ++sy) {
        const std::int64_t v = sy - p.screen.y;
        const int r = static_cast<int>(((2 * v + 1) * s.h) / (2 * h));
        const std::uint32_t* src = t.row(p.flipY ? s.y + s.h - 1 - r : s.y + r);
        std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(sy) * kScreenWidth;
        for (int k = 0; k < spans;) {
            // Neighbouring spans that show the same texel go as one.
            const std::uint32_t raw = src[spans_[static_cast<std::size_t>(k)].column];
            const int begin = spans_[static_cast<std::size_t>(k)].begin;
            int end = spans_[static_cast<std::size_t>(k)].end;
            for (++k; k < spans && src[spans_[static_cast<std::size_t>(k)].column] == raw; ++k) {
                end = spans_[static_cast<std::size_t>(k)].end;
            }
            const std::uint32_t texel = colour == kPlain ? raw : Tint(raw, colour);
            const std::uint32_t a = texel >> 24;
            if (a == 255) {
                std::fill(dst + begin, dst + end, texel);
            } else if (a != 0) {
                ConstantBlend(texel, a).span(dst + begin, end - begin);
            }
        }
    }
}

void Raster::drawTurned(const Texture& t, const SpritePlacement& p, std::uint32_t colour, int pivotX, int pivotY,
                        double degrees) {
    const double radians = degrees * (3.14159265358979323846 / 180.0);
    const double c = std::cos(radians), sn = std::sin(radians);
    // The screen rectangle's corners turned about the pivot bound what is drawn.
    const double l = p.screen.x, tp = p.screen.y, r = l + p.screen.w, b = tp + p.screen.h;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const double cx : {l, r}) {
        for (const double cy : {tp, b}) {
            const double dx = cx - pivotX, dy = cy - pivotY;
            const double x = pivotX + dx * c - dy * sn, y = pivotY + dx * sn + dy * c;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    const auto edge = [](double v, int size) { return static_cast<int>(std::clamp(v, -1.0, size + 1.0)); };
    const ClipRect bound{edge(std::floor(minX), kScreenWidth), edge(std::floor(minY), kScreenHeight),
                         edge(std::ceil(maxX), kScreenWidth), edge(std::ceil(maxY), kScreenHeight)};
    const ClipRect on = Intersect(clip_, bound);
    if (on.empty()) {
        return;
    }
    if (drawnRects != nullptr) {
        drawnRects->push_back(on);
    }
    const PixelRect& s = p.source;
    const double kx = s.w / static_cast<double>(p.screen.w), ky = s.h / static_cast<double>(p.screen.h);
    for (int sy = on.top; sy < on.bottom; ++sy) {
        std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(sy) * kScreenWidth;
        for (int sx = on.left; sx < on.right; ++sx) {
            // The pixel's centre turned back onto the unturned rectangle.
            const double dx = sx + 0.5 - pivotX, dy = sy + 0.5 - pivotY;
            const double u = pivotX + dx * c + dy * sn - l, v = pivotY - dx * sn + dy * c - tp;
            if (!(u >= 0 && u < p.screen.w && v >= 0 && v < p.screen.h)) {
                continue;
            }
            const int col = std::min(static_cast<int>(u * kx), s.w - 1);
            const int row = std::min(static_cast<int>(v * ky), s.h - 1);
            const std::uint32_t texel =
                t.row(p.flipY ? s.y + s.h - 1 - row : s.y + row)[p.flipX ? s.x + s.w - 1 - col : s.x + col];
            Put(dst[sx], colour == kPlain ? texel : Tint(texel, colour));
        }
    }
}

// [SECTION] The player's own screens: rectangles and text masks -------------------------------
void Raster::fillRect(const PixelRect& rect, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    const ClipRect on = Intersect(clip_, Span(rect.x, rect.y, rect.w, rect.h));
    if (on.empty() || a == 0) {
        return;
    }
    if (drawnRects != nullptr) {
        drawnRects->push_back(on);
    }
    blendRect(on, argb);
}

void Raster::blendRect(const ClipRect& on, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0) {
        return;
    }
    const int n = on.right - on.left;
    const ConstantBlend blend(argb, a);
    for (int y = on.top; y < on.bottom; ++y) {
        std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(y) * kScreenWidth + on.left;
        if (a == 255) {
            std::fill(dst, dst + n, argb);
        } else {
            blend.span(dst, n);
        }
    }
}

void Raster::drawMask(const std::uint8_t* mask, int w, int h, int stride, int x, int y, std::uint32_t argb,
                      const ClipRect& box) {
    const std::uint32_t alpha = argb >> 24;
    if (mask == nullptr || w <= 0 || h <= 0 || stride < w || alpha == 0) {
        return;
    }
    const ClipRect on = Intersect(Intersect(clip_, box), Span(x, y, w, h));
    if (on.empty()) {
        return;
    }
    if (drawnRects != nullptr) {
        drawnRects->push_back(on);
    }
    const std::uint32_t rgb = argb & 0x00FFFFFFu;
    for (int sy = on.top; sy < on.bottom; ++sy) {
        const std::uint8_t* m = mask + static_cast<std::size_t>(sy - y) * stride + (on.left - x);
        std::uint32_t* dst = pixels_.data() + static_cast<std::size_t>(sy) * kScreenWidth + on.left;
        for (int i = 0; i < on.right - on.left; ++i) {
            // Coverage times opacity, rounded to the nearest.
            const std::uint32_t a = (m[i] * alpha + 127) / 255;
            if (a == 255) {
                dst[i] = kOpaque | rgb;
            } else if (a != 0) {
                dst[i] = Over(dst[i], rgb, a);
            }
        }
    }
}
