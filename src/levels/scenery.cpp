// The scenery of the four levels: rows of tiles that slide at their own rate
// as the hero walks (some drifting on their own as well), a few single
// pictures, and the cave's characters and stalactites at their place among
// them. Every level is one table that a single loop walks.
//
// [SECTION] Rows and tables
// [SECTION] Offsets and tiling
// [SECTION] Backgrounds and foregrounds
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "actors/actors.h"
#include "levels/levels.h"
#include "world/world.h"

// [SECTION] Rows and tables -------------------------------------------------------------
namespace {
// What a layer of a level is.
enum class Layer {
    Tiles,       // a row of tiles repeated across the screen
    Picture,     // one picture at a fixed screen x
    CaveMouth,   // the skull cave's entrance at the end of the beach, once it is marked
    CaveEnd,     // the far wall of the skull cave, once its end is marked
    Drift,       // the level's drift moves on before the rows that use it
    Characters,  // Isolene, the waiting boss and the rescue
    Stalactites, // the falling hazards of the cave roof
};

// The value a row's slide is taken from.
enum class Source {
    Camera,          // the hero's x
    DriftingCamera,  // the hero's x plus the level's drift
    CameraFromStart, // the hero's x less his start at 180
    Fixed,           // the row never moves: `k` is its offset
};

// How the source becomes a distance along the row.
enum class Slide {
    Divide,   // trunc(source / k)
    Multiply, // trunc(source * k)
};

struct SceneryRow {
    Layer layer;
    TextureRow texture;
    float y;
    int tileWidth;
    Source source;
    Slide slide;
    double k;     // divisor or factor; for a fixed row its offset
    float x;      // pictures: screen x
    float scaleX; // pictures: horizontal scale
};

constexpr SceneryRow Tiles(TextureRow t, float y, int width, Source source, double divisor) {
    return {Layer::Tiles, t, y, width, source, Slide::Divide, divisor, 0.0f, 1.0f};
}
constexpr SceneryRow TilesTimes(TextureRow t, float y, int width, Source source, double factor) {
    return {Layer::Tiles, t, y, width, source, Slide::Multiply, factor, 0.0f, 1.0f};
}
constexpr SceneryRow FixedTiles(TextureRow t, float y, int width, int offset) {
    return {Layer::Tiles, t, y, width, Source::Fixed, Slide::Divide, static_cast<double>(offset), 0.0f, 1.0f};
}
constexpr SceneryRow Picture(TextureRow t, float x, float y, float scaleX) {
    return {Layer::Picture, t, y, 0, Source::Fixed, Slide::Divide, 1.0, x, scaleX};
}
// A picture placed by one of the level's marks.
constexpr SceneryRow Mark(Layer layer, TextureRow t, float y) {
    return {layer, t, y, 0, Source::Fixed, Slide::Divide, 1.0, 0.0f, 1.0f};
}
// A step among the rows that draws no scenery of its own: the drift, or the cave's actors.
constexpr SceneryRow Step(Layer layer) {
    return {layer, kTextureCount, 0.0f, 0, Source::Fixed, Slide::Divide, 1.0, 0.0f, 1.0f};
}

// The slow rates are single-precision constants widened, as the game has
// always scrolled with them; 1, 4.5, 3.5 and the factor 0.125 are exact.
constexpr double k09 = static_cast<double>(0.9f);
constexpr double k062 = static_cast<double>(0.62f);
constexpr double k27 = static_cast<double>(2.7f);
constexpr double k08 = static_cast<double>(0.8f);
constexpr double k06 = static_cast<double>(0.6f);

// clang-format off
// Internal ship: two rows drifting at 8 px/s between the far row and the hold.
constexpr SceneryRow kShipBack[] = {
    Tiles(kTexBackground03, 90, 192, Source::Camera, k09),
    Step(Layer::Drift),
    Tiles(kTexBackground02, 230, 64, Source::DriftingCamera, k09),
    Tiles(kTexBackground02, 250, 64, Source::DriftingCamera, k062),
    Tiles(kTexBackgroundInternalShip, 76, 256, Source::Camera, 1.0),
};
// Island: a still far row, the island, four rows drifting at 60 px/s, the shore.
constexpr SceneryRow kIslandBack[] = {
    FixedTiles(kTexBackground03, 76, 192, 256),
    Picture(kTexIsland01, 565, 130, 1.2f),
    Step(Layer::Drift),
    TilesTimes(kTexBackground02, 225, 64, Source::DriftingCamera, 0.125),
    Tiles(kTexBackground02, 255, 64, Source::DriftingCamera, 4.5),
    Tiles(kTexBackground02, 285, 64, Source::DriftingCamera, 3.5),
    Tiles(kTexBackground02, 320, 64, Source::DriftingCamera, k27),
    Tiles(kTexBackground01, 265, 256, Source::Camera, 1.0),
};
// Beach: as the island, with the ship, the sand, and the cave's mouth at the end.
constexpr SceneryRow kBeachBack[] = {
    FixedTiles(kTexBackground03, 76, 192, 256),
    Picture(kTexShip01, 400, 50, 1.0f),
    Step(Layer::Drift),
    TilesTimes(kTexBackground02, 225, 64, Source::DriftingCamera, 0.125),
    Tiles(kTexBackground02, 255, 64, Source::DriftingCamera, 4.5),
    Tiles(kTexBackground02, 285, 64, Source::DriftingCamera, 3.5),
    Tiles(kTexBackground02, 320, 64, Source::DriftingCamera, k27),
    Tiles(kTexBackgroundBeach, 265, 256, Source::Camera, 1.0),
    Mark(Layer::CaveMouth, kTexSkullCaveEntrance, 0),
};
// Skull cave: the walls, the far wall once the end is marked, then its people.
constexpr SceneryRow kCaveBack[] = {
    Tiles(kTexBackground06, 76, 256, Source::CameraFromStart, 1.0),
    Mark(Layer::CaveEnd, kTexBackground07, 76),
    Step(Layer::Characters),
};

constexpr SceneryRow kShipFront[] = {
    Tiles(kTexForegroundInternalShip, 400, 256, Source::Camera, k08),
};
constexpr SceneryRow kIslandFront[] = {
    Tiles(kTexForeground01, 455, 256, Source::Camera, k06),
};
constexpr SceneryRow kBeachFront[] = {
    Tiles(kTexForegroundBeach, 400, 256, Source::Camera, k08),
};
// The roof's edge slides with the floor: both rows take the same offset.
constexpr SceneryRow kCaveFront[] = {
    Step(Layer::Stalactites),
    Tiles(kTexForeground05, 400, 256, Source::Camera, k08),
    Tiles(kTexForeground04, 64, 256, Source::Camera, k08),
};
// clang-format on

struct LevelScenery {
    const SceneryRow* back;
    int backCount;
    const SceneryRow* front;
    int frontCount;
    float driftSpeed; // px/s; 0 = no drift
};

template <int N, int M>
constexpr LevelScenery Level(const SceneryRow (&back)[N], const SceneryRow (&front)[M], float driftSpeed) {
    return {back, N, front, M, driftSpeed};
}

// Levels 1 to 4.
constexpr LevelScenery kLevels[] = {
    Level(kShipBack, kShipFront, 8.0f),
    Level(kIslandBack, kIslandFront, 60.0f),
    Level(kBeachBack, kBeachFront, 60.0f),
    Level(kCaveBack, kCaveFront, 0.0f),
};
constexpr int kLevelCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);

const LevelScenery* SceneryOf(std::int32_t level) {
    return level >= 1 && level <= kLevelCount ? &kLevels[level - 1] : nullptr;
}

// The drift of the level on screen; the cave has none.
double* DriftOf(GameWorld& w) {
    switch (w.level) {
    case 1:
        return &w.scrollDrift1;
    case 2:
        return &w.scrollDrift2;
    case 3:
        return &w.scrollDrift3;
    default:
        return nullptr;
    }
}

// [SECTION] Offsets and tiling ----------------------------------------------------------
[[gnu::always_inline]] inline float SourceValue(GameWorld& w, const SceneryRow& row) {
    switch (row.source) {
    case Source::Camera:
        return w.cameraX;
    case Source::DriftingCamera: {
        const double* drift = DriftOf(w);
        return w.cameraX + static_cast<float>(drift != nullptr ? *drift : 0.0);
    }
    case Source::CameraFromStart:
        return w.cameraX - 180.0f;
    case Source::Fixed:
        break;
    }
    return 0.0f;
}

// How far into its first tile a row starts: trunc(v / k) mod w, truncated
// toward zero and with the sign of v. The remainder is taken in floating point,
// which is exact for every finite value and needs no integer wide enough for
// the quotient; a value that is not a number starts the row at its tile edge.
[[gnu::always_inline]] inline int RowOffset(GameWorld& w, const SceneryRow& row) {
    if (row.source == Source::Fixed) {
        return static_cast<int>(row.k);
    }
    const double v = SourceValue(w, row);
    const double quotient = row.slide == Slide::Multiply ? v * row.k : v / row.k;
    // Quotients that fit a 64-bit integer are truncated by the conversion
    // itself and take the integer remainder, which is the same as the floating
    // one and much cheaper; for the tile widths that are powers of two it is a
    // mask, with the sign put back as % gives it.
    if (std::fabs(quotient) < 9.0e18) {
        const auto whole = static_cast<std::int64_t>(quotient);
        const std::int64_t width = row.tileWidth;
        if ((width & (width - 1)) == 0) {
            const std::int64_t low = whole & (width - 1);
            return static_cast<int>(whole < 0 && low != 0 ? low - width : low);
        }
        return static_cast<int>(whole % width);
    }
    const double q = std::trunc(quotient);
    if (!std::isfinite(q)) {
        return 0;
    }
    return static_cast<int>(std::fmod(q, static_cast<double>(row.tileWidth)));
}

// The one way a row is laid: from -offset, a tile every width, while on screen.
void DrawTiledRow(TextureId texture, float y, int width, int offset) {
    HostDrawSpriteRow(texture, -offset, y, width, 800);
}

[[gnu::always_inline]] inline void DrawLayer(GameWorld& w, const LevelScenery& level, const SceneryRow& row) {
    switch (row.layer) {
    case Layer::Tiles:
        DrawTiledRow(Texture(row.texture), row.y, row.tileWidth, RowOffset(w, row));
        break;
    case Layer::Picture:
        HostDrawSprite(Texture(row.texture), row.x, row.y, 0, 0xFFFFFFFFu, row.scaleX, 1.0f);
        break;
    case Layer::CaveMouth:
        if (w.beachEndX != 0.0f) {
            HostDrawSprite(Texture(row.texture), w.beachEndX - w.hero.x, row.y, 0, 0xFFFFFFFFu);
        }
        break;
    case Layer::CaveEnd:
        if (w.caveEndX != 0.0f) {
            HostDrawSprite(Texture(row.texture), w.caveEndX - w.cameraX - 512.0f + 202.0f, row.y, 0, 0xFFFFFFFFu);
        }
        break;
    case Layer::Drift:
        if (double* drift = DriftOf(w)) {
            *drift += static_cast<float>(w.FrameElapsed) * level.driftSpeed;
        }
        break;
    case Layer::Characters:
        RunCaveCharacters();
        break;
    case Layer::Stalactites:
        RunStalactites();
        break;
    }
}

// A level's rows are walked when the module is built: each row's step is laid
// out with its kind, texture, source and widths known, so a frame pays only
// for what moves (the offsets) and for its draws.
template <int Level, bool Front, std::size_t I> void DrawRowOf(GameWorld& w) {
    constexpr const LevelScenery& level = kLevels[Level - 1];
    constexpr SceneryRow row = (Front ? level.front : level.back)[I];
    static_assert(row.layer != Layer::Tiles || (row.tileWidth > 0 && row.tileWidth <= 1024),
                  "a row of tiles steps right by a whole tile on a screen's scale");
    DrawLayer(w, level, row);
}

template <int Level, bool Front> void DrawRowsOf(GameWorld& w) {
    constexpr const LevelScenery& level = kLevels[Level - 1];
    constexpr std::size_t count = static_cast<std::size_t>(Front ? level.frontCount : level.backCount);
    [&w]<std::size_t... I>(std::index_sequence<I...>) {
        (DrawRowOf<Level, Front, I>(w), ...);
    }
    (std::make_index_sequence<count>{});
}

using RowsDrawer = void (*)(GameWorld&);
template <bool Front, std::size_t... L>
constexpr std::array<RowsDrawer, sizeof...(L)> RowsDrawers(std::index_sequence<L...>) {
    return {&DrawRowsOf<static_cast<int>(L) + 1, Front>...};
}
// Levels 1 to 4: the backgrounds and the foregrounds.
constexpr auto kBackDrawers = RowsDrawers<false>(std::make_index_sequence<kLevelCount>{});
constexpr auto kFrontDrawers = RowsDrawers<true>(std::make_index_sequence<kLevelCount>{});
} // namespace

// [SECTION] Backgrounds and foregrounds ----------------------------------------------------
void DrawBackgrounds() {
    GameWorld& w = World();
    w.cameraX = w.hero.x;
    if (SceneryOf(w.level) != nullptr) {
        kBackDrawers[static_cast<std::size_t>(w.level - 1)](w);
    }
}

void DrawForegrounds() {
    GameWorld& w = World();
    if (SceneryOf(w.level) != nullptr) {
        kFrontDrawers[static_cast<std::size_t>(w.level - 1)](w);
    }
}
