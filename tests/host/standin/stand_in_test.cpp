// Stand-in art: a sheet for every texture of the game with exactly its frame
// grid, the screen frame open over the view, figures that can be told apart,
// that move from frame to frame and stand on their frame's origin.
#include <gtest/gtest.h>

#include <map>

#include "module/module_loader.h"
#include "module/recording_host.h"
#include "standin/stand_in_art.h"
#include "support.h"

namespace {
// The tests paint sheets for the textures the module really requests and check them pixel by
// pixel. Catalogue runs the module's Initialize against a recording host and turns each
// LoadTexture call into a path and a grid request. Find picks one entry by path, Frame paints its
// sheet and cuts out one cell, and ShareDifferent measures how far two cells differ. The catalogue
// is the only state the tests share, and it is not changed once built.
struct Texture {
    std::string path;
    GridRequest request;
};

// What the game asks for at start-up, straight from the module.
const std::vector<Texture>& Catalogue() {
    // Built on the first call and kept for the rest of the program. If the module cannot be
    // loaded, the failure is reported once and the list stays empty, so later lookups fail too.
    static const std::vector<Texture> textures = [] {
        std::vector<Texture> out;
        LoadedModule module;
        std::string error;
        if (!LoadModule(RAVELMOOR_MODULE_PATH, module, error)) {
            ADD_FAILURE() << error;
            return out;
        }
        RecordingHost host;
        module.getClient()->Initialize(&host, 0, 0);
        // The fields are copied into the list here, so no entry needs the module after it is
        // unloaded below.
        for (const HostCall& c : host.callsOf(HostOp::LoadTexture)) {
            out.push_back({c.text, GridRequest{c.width, c.height, c.originX, c.originY, c.left, c.top, c.right,
                                               c.bottom, c.columns, c.rows}});
        }
        UnloadModule(module);
        return out;
    }();
    return textures;
}

// Paths are compared exactly, case and backslash included. A miss fails the test but still returns
// a valid reference, so the caller can run on to its end.
const Texture& Find(const std::string& path) {
    for (const Texture& t : Catalogue()) {
        if (t.path == path) {
            return t;
        }
    }
    // Static because it is returned by reference and has to outlive the call.
    static const Texture none{};
    ADD_FAILURE() << "the game loads no " << path;
    return none;
}

// The frame's pixels as a sheet of its own.
RgbaImage Frame(const Texture& t, int frame) {
    const RgbaImage sheet = PaintStandIn(t.path, t.request);
    int w = 0, h = 0;
    StandInSize(t.path, t.request, w, h);
    // The grid is laid over the size StandInSize reports, which has to agree with the sheet just
    // painted or the cell would be cut from the wrong place. A frame number outside the grid gives
    // no cell, and the result is then a 0 by 0 image.
    const auto cell = MakeFrameGrid(t.request, w, h).source(frame);
    RgbaImage out(cell ? cell->w : 0, cell ? cell->h : 0);
    // The test of cell in the loop condition keeps a missing cell from being dereferenced.
    for (int y = 0; cell && y < cell->h; ++y) {
        for (int x = 0; x < cell->w; ++x) {
            std::copy_n(sheet.at(cell->x + x, cell->y + y), 4, out.at(x, y));
        }
    }
    return out;
}

// Counts the pixels in which at least one of the four channels differs and divides by the number
// of pixels. Images of unequal size count as wholly different. Two empty images give 0 divided by
// 0, which is not a number, so a greater-than check on the result fails instead of passing.
double ShareDifferent(const RgbaImage& a, const RgbaImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return 1.0;
    }
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        // One pixel is four bytes, and the negated comparison adds 1 for each pixel that is not
        // identical.
        n += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
    }
    return static_cast<double>(n) / (a.width * a.height);
}

// The order matters only in that a figure's index here is also its index in the list of first
// frames, which the failure message relies on.
const char* const kFigures[] = {
    "Media\\KV_Tobrin.dds",
    "Media\\Malvek.dds",
    "Media\\KV_Ghoul.dds",
    "Media\\KV_Fire_Elf.dds",
    "Media\\KV_Gobbler.dds",
    "Media\\Gobbler_Pirate.dds",
    "Media\\KV_Gobbler_Shield_Low.dds",
    "Media\\KV_Gobbler_Shield_High.dds",
    "Media\\KV_Snake.dds",
    "Media\\KV_Bloodbat.dds",
    "Media\\KV_Barrel01.dds",
    "Media\\Isolene.dds",
    "Media\\Skeleton.dds",
    "Media\\Nose_Goblin.dds",
    "Media\\Nose_Goblin_Shaman.dds",
};
} // namespace

TEST(StandInArt, EverySheetHoldsExactlyTheGridTheGameAsksFor) {
    // The count is exact, so a texture added to or dropped from the module's start-up fails here
    // until the number is changed.
    ASSERT_EQ(Catalogue().size(), 41u);
    for (const Texture& t : Catalogue()) {
        SCOPED_TRACE(t.path);
        const RgbaImage sheet = PaintStandIn(t.path, t.request);
        const FrameGrid grid = MakeFrameGrid(t.request, sheet.width, sheet.height);
        for (int f = 0; f < grid.frameCount(); ++f) {
            const auto cell = grid.source(f);
            ASSERT_TRUE(cell.has_value()) << "frame " << f;
            // Whole-image requests are left out of the size check. For the others, a cell cut
            // short by the sheet's edge would fail.
            if (!t.request.wholeImage()) {
                EXPECT_EQ(cell->w, static_cast<int>(t.request.frameWidth)) << "frame " << f;
                EXPECT_EQ(cell->h, static_cast<int>(t.request.frameHeight)) << "frame " << f;
            }
        }
        // Frames count from 0, so frameCount() itself is the first number past the end and must
        // have no cell.
        EXPECT_FALSE(grid.source(grid.frameCount()).has_value());
        bool anything = false;
        // Byte 3 is the alpha of the first pixel and each step of 4 goes to the next pixel's
        // alpha. The loop stops at the first pixel that is not fully transparent.
        for (std::size_t i = 3; i < sheet.pixels.size() && !anything; i += 4) {
            anything = sheet.pixels[i] != 0;
        }
        EXPECT_TRUE(anything) << "a sheet with nothing on it";
    }
}

TEST(StandInArt, TheScreenFrameLeavesTheViewOpen) {
    const Texture& frame = Find("Media\\KV_Background_Scroll_Ravelmoor.dds");
    const RgbaImage img = PaintStandIn(frame.path, frame.request);
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 600);
    // The points come in pairs around the edge of the opening. Columns 96 and 705 and rows 70 and
    // 526 are still clear, while 95, 706, 69 and 527 are already solid, which makes an opening of
    // 610 by 457 pixels.
    struct Case {
        int x, y;
        int alpha;
    } const cases[] = {
        {96, 70, 0},    {705, 526, 0},   {400, 300, 0}, {95, 300, 255},  {706, 300, 255},
        {400, 69, 255}, {400, 527, 255}, {0, 0, 255},   {799, 599, 255}, {400, 20, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(At(img, c.x, c.y).a, c.alpha) << "at " << c.x << ", " << c.y;
    }
}

TEST(StandInArt, FiguresCanBeToldApart) {
    std::vector<RgbaImage> first;
    for (const char* path : kFigures) {
        first.push_back(Frame(Find(path), 0));
    }
    // Each pair is compared once, which makes 105 comparisons for the 15 figures.
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (std::size_t j = i + 1; j < first.size(); ++j) {
            EXPECT_GT(ShareDifferent(first[i], first[j]), 0.01) << kFigures[i] << " and " << kFigures[j];
        }
    }
}

TEST(StandInArt, AnimationFramesChangeVisibly) {
    struct Case {
        const char* path;
        int a, b; // two frames of one animation
    } const cases[] = {
        {"Media\\KV_Tobrin.dds", 35, 36},  {"Media\\KV_Tobrin.dds", 5, 7},      {"Media\\KV_Tobrin.dds", 20, 21},
        {"Media\\KV_Ghoul.dds", 0, 1},     {"Media\\KV_Ghoul.dds", 4, 5},       {"Media\\Gobbler_Pirate.dds", 6, 8},
        {"Media\\KV_Snake.dds", 0, 1},     {"Media\\KV_Bloodbat.dds", 0, 1},    {"Media\\KV_Barrel01.dds", 0, 1},
        {"Media\\KV_Hit.dds", 0, 4},       {"Media\\Bottle.dds", 0, 1},         {"Media\\Stalactite.dds", 0, 12},
        {"Media\\Button_Exit2.dds", 0, 1}, {"Media\\KV_Critter_Die.dds", 0, 3},
    };
    for (const Case& c : cases) {
        const Texture& t = Find(c.path);
        // More than one pixel in 200 must change: in a 100 by 100 frame, 50 changed pixels are too
        // few and 51 are enough.
        EXPECT_GT(ShareDifferent(Frame(t, c.a), Frame(t, c.b)), 0.005) << c.path << " frames " << c.a << " and " << c.b;
    }
}

TEST(StandInArt, FiguresStandOnTheirFramesOrigin) {
    // Feet on the origin's row, the body beside the origin point.
    for (const char* path : {"Media\\KV_Tobrin.dds", "Media\\KV_Ghoul.dds", "Media\\Skeleton.dds"}) {
        SCOPED_TRACE(path);
        const Texture& t = Find(path);
        const RgbaImage f = Frame(t, 0);
        // The origin is a distance from the top of the frame and rows count from 0, so an origin
        // of 120 puts the feet on row 119.
        const int feet = static_cast<int>(t.request.originY) - 1;
        // Both start outside the frame, so any painted pixel replaces them. A blank frame leaves
        // lowest at -1.
        int lowest = -1, leftmost = f.width;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                if (At(f, x, y).a != 0) {
                    lowest = std::max(lowest, y);
                    leftmost = std::min(leftmost, x);
                }
            }
        }
        EXPECT_EQ(lowest, feet);
        // No painted pixel, an outstretched arm or weapon included, may lie left of the origin's
        // column.
        EXPECT_GE(leftmost, static_cast<int>(t.request.originX));
    }
    // The hero, facing the way he walks, starts right at his origin.
    const Texture& hero = Find("Media\\KV_Tobrin.dds");
    const RgbaImage idle = Frame(hero, 20);
    // Frame 20 must have a painted pixel on row 100 within its first 30 columns.
    bool bodyNearOrigin = false;
    for (int x = 0; x < 30; ++x) {
        bodyNearOrigin = bodyNearOrigin || At(idle, x, 100).a != 0;
    }
    EXPECT_TRUE(bodyNearOrigin);
}

TEST(StandInArt, ATextureNobodyKnowsStillGetsItsGrid) {
    // Frames of 30 by 20 in 3 columns and 2 rows need a sheet of 90 by 40. The point 45, 30 is the
    // middle of the lower frame in the second column.
    const GridRequest r{30, 20, 0, 0, 0, 0, 1, 1, 3, 2};
    const RgbaImage img = PaintStandIn("Media\\Something_New.dds", r);
    EXPECT_EQ(img.width, 90);
    EXPECT_EQ(img.height, 40);
    EXPECT_EQ(At(img, 45, 30).a, 255);
}
