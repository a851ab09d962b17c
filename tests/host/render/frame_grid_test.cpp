// The frame grid rules, from the shared case table: frames numbered row by
// row, the region fractions, whole-image frames, and what GetFrameSize says.
#include <gtest/gtest.h>

#include "json.h"
#include "render/frame_grid.h"
#include "support.h"

namespace {
// Returns a value, so it cannot use the fatal ASSERT macros. If the table cannot be read the
// caller loops over nothing, but the failed EXPECT has already marked the test as failed.
std::vector<Json> Cases() {
    Json all;
    std::string error;
    const std::string text = ReadText(std::string(RAVELMOOR_HOST_TEST_DATA) + "/frame_grid_cases.json");
    EXPECT_TRUE(ParseJson(text, all, error)) << error;
    // Without this an empty table would let the test pass with nothing checked.
    EXPECT_FALSE(all.items.empty());
    return all.items;
}
} // namespace

TEST(FrameGrid, EveryCaseOfTheTableHolds) {
    for (const Json& c : Cases()) {
        SCOPED_TRACE(c["name"].text);
        GridRequest r;
        r.frameWidth = static_cast<float>(c["frame_size"][0].number);
        r.frameHeight = static_cast<float>(c["frame_size"][1].number);
        r.originX = static_cast<float>(c["origin"][0].number);
        r.originY = static_cast<float>(c["origin"][1].number);
        r.left = static_cast<float>(c["region"][0].number);
        r.top = static_cast<float>(c["region"][1].number);
        r.right = static_cast<float>(c["region"][2].number);
        r.bottom = static_cast<float>(c["region"][3].number);
        r.columns = static_cast<int>(c["grid"][0].number);
        r.rows = static_cast<int>(c["grid"][1].number);
        const FrameGrid g =
            MakeFrameGrid(r, static_cast<int>(c["image"][0].number), static_cast<int>(c["image"][1].number));
        const auto source = g.source(static_cast<int>(c["frame"].number));
        // A null source in the table means the frame has no pixels to show, and the grid must say
        // so with an empty optional rather than an empty rectangle.
        if (c["source"].isNull()) {
            EXPECT_FALSE(source.has_value());
        } else {
            ASSERT_TRUE(source.has_value());
            const PixelRect want{static_cast<int>(c["source"][0].number), static_cast<int>(c["source"][1].number),
                                 static_cast<int>(c["source"][2].number), static_cast<int>(c["source"][3].number)};
            EXPECT_EQ(source->x, want.x);
            EXPECT_EQ(source->y, want.y);
            EXPECT_EQ(source->w, want.w);
            EXPECT_EQ(source->h, want.h);
        }
        // Checked for each case, also where there is no source: the draw size belongs to the grid,
        // not to a frame.
        EXPECT_FLOAT_EQ(g.drawWidth, static_cast<float>(c["size"][0].number));
        EXPECT_FLOAT_EQ(g.drawHeight, static_cast<float>(c["size"][1].number));
    }
}

TEST(FrameGrid, NeighbouringFramesShareTheirEdgesWithoutGapsOrOverlap) {
    // 0.9766 of 1000 pixels over 3 columns does not divide evenly.
    GridRequest r{100, 100, 0, 0, 0, 0, 0.9766f, 1, 3, 1};
    // The region ends at 976.6 pixels, so a column is 325.53 wide and the whole-pixel widths
    // cannot all be equal. Rounding each width to 326 would end at 978; the last edge has to be
    // 977.
    const FrameGrid g = MakeFrameGrid(r, 1000, 100);
    const auto a = g.source(0), b = g.source(1), c = g.source(2);
    ASSERT_TRUE(a && b && c);
    // Each frame must begin on the exact pixel where the one before it ends, or a column is lost
    // or shown twice.
    EXPECT_EQ(a->x + a->w, b->x);
    EXPECT_EQ(b->x + b->w, c->x);
    EXPECT_EQ(c->x + c->w, 977);
}
