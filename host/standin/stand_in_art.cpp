// Stand-in sheets: which painter each texture gets, the size of the sheet,
// and the loop over the frames of the grid.
#include "standin/stand_in_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "standin/stand_in_names.h"
#include "standin/stand_in_parts.h"

namespace {
constexpr int kLargestSheet = 4096;

// A stem missing from the table becomes Unknown. Scenery and Unknown share one branch, which tries
// PaintScenery by stem before falling back to PaintUnknown.
enum class Kind {
    Figure,
    Snake,
    Bat,
    Barrel,
    Arrow,
    Spear,
    Bottle,
    Spark,
    Splat,
    Stalactite,
    Heart,
    Button,
    Pointer,
    Black,
    ScreenFrame,
    Scenery,
    Unknown
};

struct StandIn {
    const char* stem; // lower-case file name without extension
    Kind kind;
    // Read only when kind is Figure; the other kinds carry kNoFigure to fill the field.
    FigureStyle figure;
};

constexpr FigureStyle kNoFigure{"", {}, {}, {}, {}, false, Extra::None, FrameLayout::Cycle, 0};

// Every figure its own colour and one mark of its own.
const StandIn kStandIns[] = {
    {"kv_tobrin",
     Kind::Figure,
     {"TOBRIN", Hex(0x2F6FE0), Hex(0xF2C9A0), Hex(0xFFFFFF), Hex(0xD8E0F0), false, Extra::None, FrameLayout::Brawler,
      0.78f}},
    {"malvek",
     Kind::Figure,
     {"MALVEK", Hex(0x5A1F7A), Hex(0x9AB08A), Hex(0xF2C230), Hex(0xB02020), true, Extra::Crown, FrameLayout::Brawler,
      0.84f}},
    {"kv_ghoul",
     Kind::Figure,
     {"GHOUL", Hex(0x6E8C6A), Hex(0xB8D0A8), Hex(0x404040), Hex(0x303030), true, Extra::None, FrameLayout::Opponent,
      0.7f}},
    {"kv_fire_elf",
     Kind::Figure,
     {"ELF", Hex(0xE8641C), Hex(0xF8C890), Hex(0xFFD040), Hex(0x8A5A2A), true, Extra::Ears, FrameLayout::Opponent,
      0.72f}},
    {"kv_gobbler",
     Kind::Figure,
     {"GOBBLER", Hex(0x8A9A2A), Hex(0xB8C860), Hex(0x6A4A2A), Hex(0x9A9A9A), true, Extra::None, FrameLayout::Opponent,
      0.66f}},
    {"gobbler_pirate",
     Kind::Figure,
     {"PIRATE", Hex(0x7A8A22), Hex(0xB8C860), Hex(0xD02020), Hex(0xE0E0E0), true, Extra::Bandana, FrameLayout::Pirate,
      0.66f}},
    {"kv_gobbler_shield_low",
     Kind::Figure,
     {"GOBBLER", Hex(0x8A9A2A), Hex(0xB8C860), Hex(0x3A6AC0), Hex(0x9A9A9A), true, Extra::ShieldLow,
      FrameLayout::Opponent, 0.66f}},
    {"kv_gobbler_shield_high",
     Kind::Figure,
     {"GOBBLER", Hex(0x8A9A2A), Hex(0xB8C860), Hex(0xC03A9A), Hex(0x9A9A9A), true, Extra::ShieldHigh,
      FrameLayout::Opponent, 0.66f}},
    {"skeleton",
     Kind::Figure,
     {"SKELETON", Hex(0xE8E4D4), Hex(0xFFFCEE), Hex(0x404040), Hex(0x8A6A3A), true, Extra::Bones, FrameLayout::Opponent,
      0.72f}},
    {"nose_goblin",
     Kind::Figure,
     {"GOBLIN", Hex(0x4EA86A), Hex(0x8AD09A), Hex(0xE07A5A), Hex(0x6A4A2A), true, Extra::Nose, FrameLayout::Opponent,
      0.6f}},
    {"nose_goblin_shaman",
     Kind::Figure,
     {"SHAMAN", Hex(0x4EA86A), Hex(0x8AD09A), Hex(0x6A2AB0), Hex(0x40E0F0), true, Extra::Robe, FrameLayout::Opponent,
      0.64f}},
    {"isolene",
     Kind::Figure,
     {"ISOLENE", Hex(0xE86AA8), Hex(0xF8D8C0), Hex(0xF2C230), Hex(0xF8D8C0), true, Extra::Hair, FrameLayout::Opponent,
      0.7f}},
    {"kv_snake", Kind::Snake, kNoFigure},
    {"kv_bloodbat", Kind::Bat, kNoFigure},
    {"kv_barrel01", Kind::Barrel, kNoFigure},
    {"kv_arrow", Kind::Arrow, kNoFigure},
    {"spear", Kind::Spear, kNoFigure},
    {"bottle", Kind::Bottle, kNoFigure},
    {"kv_hit", Kind::Spark, kNoFigure},
    {"kv_critter_die", Kind::Splat, kNoFigure},
    {"stalactite", Kind::Stalactite, kNoFigure},
    {"heart", Kind::Heart, kNoFigure},
    {"button_exit2", Kind::Button, kNoFigure},
    {"mouse_pointer", Kind::Pointer, kNoFigure},
    {"black", Kind::Black, kNoFigure},
    {"kv_background_scroll_ravelmoor", Kind::ScreenFrame, kNoFigure},
};

// Exact comparison, so the stem must already be in the table's form. The result points into the
// static table and stays valid; null means no entry.
const StandIn* Find(const std::string& stem) {
    for (const StandIn& s : kStandIns) {
        if (stem == s.stem) {
            return &s;
        }
    }
    return nullptr;
}

int Side(double v) {
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1 along
    // with zero and negative sizes.
    if (!(v >= 1)) {
        return 1;
    }
    // The cap comes before the conversion, so an infinite or huge value cannot overflow the int.
    // Halves round up: 100.4 gives 100 and 100.5 gives 101.
    return static_cast<int>(std::floor(std::min(v, static_cast<double>(kLargestSheet)) + 0.5));
}
} // namespace

void StandInSize(const std::string& path, const GridRequest& request, int& width, int& height) {
    // A count of zero or less is treated as one, so the sheet never loses a dimension.
    const int columns = std::max(1, request.columns), rows = std::max(1, request.rows);
    if (request.wholeImage()) {
        const std::string stem = StandInStem(path);
        // A whole-image request gives no frame size to work from, so each cell gets a fixed square
        // side.
        const int side = stem == "mouse_pointer" ? 32 : 64;
        width = Side(static_cast<double>(side) * columns);
        height = Side(static_cast<double>(side) * rows);
        return;
    }
    // The same region the grid maths will read back, rounded to whole pixels.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(static_cast<double>(v), 0.0, 1.0) : 0.0; };
    // NaN and infinite fractions count as 0 and the rest are clamped to 0 to 1. A region that
    // comes out empty or reversed is then treated as the whole sheet, which also keeps the
    // divisions below away from zero.
    double spanX = unit(request.right) - unit(request.left);
    double spanY = unit(request.bottom) - unit(request.top);
    if (!(spanX > 0)) {
        spanX = 1;
    }
    if (!(spanY > 0)) {
        spanY = 1;
    }
    // The frames fill only the region, so the sheet grows by the inverse of its span. Four columns
    // of 100 pixels over the left half need 100 * 4 / 0.5 = 800, of which that half is 400.
    width = Side(std::max(1.0, static_cast<double>(request.frameWidth)) * columns / spanX);
    height = Side(std::max(1.0, static_cast<double>(request.frameHeight)) * rows / spanY);
}

RgbaImage PaintStandIn(const std::string& path, const GridRequest& request) {
    int width = 0, height = 0;
    StandInSize(path, request, width, height);
    RgbaImage image(width, height);
    // The grid is built from the final size, after rounding and the cap in Side, so its cells
    // match the image really allocated.
    const FrameGrid grid = MakeFrameGrid(request, width, height);
    const std::string stem = StandInStem(path);
    const StandIn* known = Find(stem);
    const Kind kind = known != nullptr ? known->kind : Kind::Unknown;

    for (int frame = 0; frame < grid.frameCount(); ++frame) {
        // A frame without a source cell is skipped, and the remaining frames are still painted.
        const auto cell = grid.source(frame);
        if (!cell) {
            continue;
        }
        // Each frame gets its own canvas over its cell, so painters work from (0, 0) and anything
        // sticking out is cut at the cell's edge.
        Canvas c(image, cell->x, cell->y, cell->w, cell->h);
        // The origin in the sheet's pixels, for sheets drawn larger than the frame.
        const float sx = grid.drawWidth > 0 ? cell->w / grid.drawWidth : 1.0f;
        // Converts from drawn size to sheet pixels: a cell 128 high drawn at 64 gives 2, so an
        // origin row of 20 becomes 40. A draw size of zero falls back to a scale of 1.
        const float sy = grid.drawHeight > 0 ? cell->h / grid.drawHeight : 1.0f;
        const float ox = request.originX * sx, oy = request.originY * sy;
        const int n = grid.frameCount();
        switch (kind) {
        case Kind::Figure:
            // known cannot be null here, because Figure is only ever taken from a table entry.
            PaintFigure(c, known->figure, frame, n, ox, oy);
            break;
        case Kind::Snake:
            PaintSnake(c, frame, n, ox, oy);
            break;
        case Kind::Bat:
            PaintBat(c, frame, n, ox, oy);
            break;
        case Kind::Barrel:
            PaintBarrel(c, frame, n, ox, oy);
            break;
        case Kind::Arrow:
            // Arrow and spear take no frame number, so their cells differ only if the cells
            // themselves do.
            PaintArrow(c, ox, oy, Hex(0xC8A050), Hex(0xC0C8D0), false);
            break;
        case Kind::Spear:
            PaintArrow(c, ox, oy, Hex(0x7A5A30), Hex(0xA0A8B0), true);
            break;
        case Kind::Bottle:
            PaintBottle(c, frame, n);
            break;
        case Kind::Spark:
            PaintSpark(c, frame, n, ox, oy);
            break;
        case Kind::Splat:
            PaintSplat(c, frame, n, ox, oy);
            break;
        case Kind::Stalactite:
            PaintStalactite(c, frame, n);
            break;
        case Kind::Heart:
            PaintHeart(c);
            break;
        case Kind::Button:
            PaintButton(c, frame);
            break;
        case Kind::Pointer:
            PaintPointer(c);
            break;
        case Kind::Black:
            c.fill(Hex(0x000000));
            break;
        case Kind::ScreenFrame:
            PaintScreenFrame(c);
            break;
        case Kind::Scenery:
        case Kind::Unknown:
            // The painter is chosen by stem, and a false result means nothing there matched, so
            // the generic PaintUnknown takes over with the frame number and the stem.
            if (!PaintScenery(c, stem)) {
                PaintUnknown(c, frame, stem);
            }
            break;
        }
    }
    return image;
}
