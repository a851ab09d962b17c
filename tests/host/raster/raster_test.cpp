// The raster: where sprites land (origin, frames, scale, flips, the part of
// a frame, the angle), what colour each pixel gets (tint, opacity, blending
// rounded as documented, the picture opaque after any blend), the clip that
// holds from frame to frame, the player's rectangles and masks, and bad
// input drawing nothing. Every expected pixel is worked out here from the
// rules, never by the raster's own code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "raster/raster.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

// An image of `w` × `h` pixels given as 0xAARRGGBB words, row by row.
RgbaImage Picture(int w, int h, const std::vector<std::uint32_t>& argb) {
    RgbaImage img(w, h);
    for (int i = 0; i < w * h; ++i) {
        const std::uint32_t c = argb[static_cast<std::size_t>(i)];
        std::uint8_t* p = img.at(i % w, i / w);
        p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c), p[3] = static_cast<std::uint8_t>(c >> 24);
    }
    return img;
}

GridRequest Frames(float w, float h, int columns = 1, int rows = 1, float originX = 0, float originY = 0) {
    return GridRequest{w, h, originX, originY, 0, 0, 1, 1, columns, rows};
}

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override { raster.beginFrame(); }
    void Load(int id, int w, int h, const std::vector<std::uint32_t>& argb, const GridRequest& grid) {
        ASSERT_TRUE(raster.setTexture(id, Picture(w, h, argb), grid));
    }
    // A texture of solid colour frames, one colour per frame.
    void Solid(int id, int frameW, int frameH, int columns, int rows, float originX = 0, float originY = 0,
               std::vector<std::uint32_t> colours = {0xFFFFFF}) {
        RgbaImage img(frameW * columns, frameH * rows);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const std::size_t f = static_cast<std::size_t>((y / frameH) * columns + x / frameW);
                const std::uint32_t c = colours[f % colours.size()];
                std::uint8_t* p = img.at(x, y);
                p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
                p[2] = static_cast<std::uint8_t>(c), p[3] = 255;
            }
        }
        const GridRequest r{
            static_cast<float>(frameW), static_cast<float>(frameH), originX, originY, 0, 0, 1, 1, columns, rows};
        ASSERT_TRUE(raster.setTexture(id, img, r));
    }
    void Draw(int id, float x, float y, int frame = 0, std::uint32_t colour = kWhite, float sx = 1, float sy = 1,
              float angle = 0) {
        raster.drawSprite(id, x, y, frame, angle, colour, sx, sy, 0, 0, 1, 1);
    }
    std::uint32_t At(int x, int y) const { return raster.pixels()[static_cast<std::size_t>(y) * kScreenWidth + x]; }
    std::uint32_t Rgb(int x, int y) const { return At(x, y) & 0xFFFFFF; }
    bool Lit(int x, int y) const { return Rgb(x, y) != 0; }
    int LitCount() const {
        int n = 0;
        for (std::size_t i = 0; i < Raster::kPixels; ++i) {
            n += (raster.pixels()[i] & 0xFFFFFF) != 0;
        }
        return n;
    }

    Raster raster;
};
} // namespace

// [SECTION] Placement --------------------------------------------------------------------------
TEST_F(RasterTest, TheOriginLandsOnThePointGiven) {
    Solid(1, 10, 10, 1, 1, 3, 4);
    Draw(1, 100, 100);
    EXPECT_TRUE(Lit(97, 96));
    EXPECT_TRUE(Lit(106, 105));
    EXPECT_FALSE(Lit(96, 96));
    EXPECT_FALSE(Lit(97, 95));
    EXPECT_FALSE(Lit(107, 105));
}

TEST_F(RasterTest, FramesArePickedRowByRow) {
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    Solid(1, 8, 8, 2, 2, 0, 0, colours);
    for (int frame = 0; frame < 4; ++frame) {
        Draw(1, 20.0f * frame, 0, frame);
        EXPECT_EQ(Rgb(20 * frame + 4, 4), colours[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    Draw(1, 200, 0, 4); // past the grid: nothing
    EXPECT_FALSE(Lit(204, 4));
}

TEST_F(RasterTest, ScaleGrowsTheFrameAboutItsOrigin) {
    Solid(1, 10, 10, 1, 1, 5, 5);
    Draw(1, 100, 100, 0, kWhite, 2, 3);
    EXPECT_TRUE(Lit(90, 85));
    EXPECT_TRUE(Lit(109, 114));
    EXPECT_FALSE(Lit(110, 114));
    EXPECT_FALSE(Lit(109, 115));
    EXPECT_FALSE(Lit(89, 85));
}

TEST_F(RasterTest, AScaledSpriteIsClippedToo) {
    // The fade: 64 pixels scaled 25 times, kept to the view.
    Solid(1, 64, 64, 1, 1);
    raster.setClip(96, 70, 706, 527);
    Draw(1, 0, 0, 0, kWhite, 25, 25);
    EXPECT_TRUE(Lit(96, 70));
    EXPECT_TRUE(Lit(705, 526));
    EXPECT_FALSE(Lit(95, 300));
    EXPECT_FALSE(Lit(706, 300));
    EXPECT_FALSE(Lit(300, 527));
}

// A row of three texels, red, green, blue, drawn in different ways: each
// case lists the pixels of row `y` from `x` on, 0 for untouched black.
TEST_F(RasterTest, ATextureLandsPixelForPixel) {
    struct Case {
        const char* name;
        float x, y, scaleX, scaleY, angle;
        float u0, u1;
        int row, from;
        std::vector<std::uint32_t> pixels;
    } const cases[] = {
        {"at its own size", 10, 5, 1, 1, 0, 0, 1, 5, 9, {0, kRed, kGreen, kBlue, 0}},
        {"twice as wide: each texel twice",
         10,
         5,
         2,
         1,
         0,
         0,
         1,
         5,
         9,
         {0, kRed, kRed, kGreen, kGreen, kBlue, kBlue, 0}},
        {"flipped: from x leftwards, mirrored", 10, 5, -1, 1, 0, 0, 1, 5, 6, {0, kBlue, kGreen, kRed, 0}},
        {"flipped and twice as wide", 10, 5, -2, 1, 0, 0, 1, 5, 3, {0, kBlue, kBlue, kGreen, kGreen, kRed, kRed, 0}},
        {"half off the screen's left edge", -2, 5, 1, 1, 0, 0, 1, 5, 0, {kBlue, 0}},
        {"the right two thirds of the frame", 10, 5, 1, 1, 0, 1.0f / 3, 1, 5, 10, {0, kGreen, kBlue, 0}},
        {"upside down: from y upwards", 10, 5, 1, -1, 0, 0, 1, 4, 9, {0, kRed, kGreen, kBlue, 0}},
        {"upside down leaves row y alone", 10, 5, 1, -1, 0, 0, 1, 5, 9, {0, 0, 0, 0, 0}},
        // Turned clockwise about the origin point (10, 5): the row hangs down
        // from it, just left of the point, red at the top.
        {"a quarter turn: red", 10, 5, 1, 1, 90, 0, 1, 5, 8, {0, kRed, 0}},
        {"a quarter turn: green", 10, 5, 1, 1, 90, 0, 1, 6, 8, {0, kGreen, 0}},
        {"a quarter turn: blue", 10, 5, 1, 1, 90, 0, 1, 7, 8, {0, kBlue, 0}},
        {"half a turn: leftwards, one row up", 10, 5, 1, 1, 180, 0, 1, 4, 6, {0, kBlue, kGreen, kRed, 0}},
        {"a whole turn and half another", 10, 5, 1, 1, 540, 0, 1, 4, 6, {0, kBlue, kGreen, kRed, 0}},
    };
    Load(1, 3, 1, {kRed, kGreen, kBlue}, Frames(3, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raster.beginFrame();
        raster.drawSprite(1, c.x, c.y, 0, c.angle, kWhite, c.scaleX, c.scaleY, c.u0, 0, c.u1, 1);
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            const int x = c.from + static_cast<int>(i);
            EXPECT_EQ(At(x, c.row), c.pixels[i] == 0 ? kBlack : c.pixels[i]) << "x " << x;
        }
    }
}

TEST_F(RasterTest, AFrameOfAGridIsDrawnFromItsOrigin) {
    // Four 2 × 2 frames; frame 3 (bottom right) with its origin at (1, 1).
    const std::uint32_t colours[] = {kRed, kGreen, kBlue, kGrey};
    std::vector<std::uint32_t> sheet(16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            sheet[static_cast<std::size_t>(y * 4 + x)] = colours[(y / 2) * 2 + x / 2];
        }
    }
    Load(1, 4, 4, sheet, Frames(2, 2, 2, 2, 1, 1));
    Draw(1, 50, 50, 3);
    EXPECT_EQ(At(49, 49), kGrey);
    EXPECT_EQ(At(50, 50), kGrey);
    EXPECT_EQ(At(48, 49), kBlack);
    EXPECT_EQ(At(51, 50), kBlack);
    EXPECT_EQ(At(50, 51), kBlack);
    EXPECT_EQ(LitCount(), 4);
}

// [SECTION] Colour and blending ---------------------------------------------------------------
TEST_F(RasterTest, TheColourTintsAndItsTopByteFades) {
    Solid(1, 10, 10, 1, 1);
    Draw(1, 0, 0, 0, 0xFF00FF00);
    Draw(1, 20, 0, 0, 0x80FFFFFF);
    Draw(1, 40, 0, 0, 0x00FFFFFF);
    EXPECT_EQ(Rgb(5, 5), 0x00FF00u);
    const std::uint32_t half = Rgb(25, 5);
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2);
    EXPECT_FALSE(Lit(45, 5));
}

// Each channel (s·a + d·(255 − a) + 127) / 255 rounded down, a tint c·m / 255
// rounded down, worked out by hand for each case; at its own size (the
// runs) and at twice its size (pixel by pixel) alike.
TEST_F(RasterTest, BlendsRoundAsDocumentedAndLeaveThePictureOpaque) {
    struct Case {
        const char* name;
        std::uint32_t texel, colour, under, expected;
    } const cases[] = {
        // 0x80 · 0x80 / 255 = 64.25; 0x40 · 255 / 255; 0x20 · 0.
        {"a tint", 0xFF804020, 0xFF80FF00, kBlack, 0xFF404000},
        // a = 255 · 128 / 255 = 128: (255 · 128 + 127) / 255 = 128.49.
        {"half opacity over black", kWhite, 0x80FFFFFF, kBlack, 0xFF808080},
        // red: (255 · 128 + 255 · 127 + 127) / 255 = 255.49; green 128.
        {"half opacity over red", kWhite, 0x80FFFFFF, kRed, 0xFFFF8080},
        // (255 · 64 + 127) / 255 = 64.49; blue (255 · 64 + 128 · 191 + 127) / 255 = 160.37.
        {"a partly clear texel", 0x40FFFFFF, kWhite, 0xFF000080, 0xFF4040A0},
        // a = 64 · 128 / 255 = 32.1: (255 · 32 + 127) / 255 = 32.49.
        {"a partly clear texel at half opacity", 0x40FFFFFF, 0x80FFFFFF, kBlack, 0xFF202020},
        // a = 1: (255 + 127) / 255 = 1.49 over black; the spark that left 254 in the alpha.
        {"a nearly clear spark", 0x01FFFFFF, kWhite, kBlack, 0xFF010101},
        {"a clear texel leaves the picture", 0x00FFFFFF, kWhite, 0xFF123456, 0xFF123456},
    };
    for (const Case& c : cases) {
        for (const float scale : {1.0f, 2.0f}) {
            SCOPED_TRACE(std::string(c.name) + (scale == 1 ? " at its own size" : " scaled"));
            Load(1, 1, 1, {c.texel}, Frames(1, 1));
            raster.beginFrame();
            raster.fillRect(PixelRect{0, 0, 40, 40}, c.under);
            Draw(1, 10, 10, 0, c.colour, scale, scale);
            EXPECT_EQ(At(10, 10), c.expected);
            EXPECT_EQ(At(9, 10), c.under);
        }
    }
    for (std::size_t i = 0; i < Raster::kPixels; ++i) {
        ASSERT_EQ(raster.pixels()[i] >> 24, 0xFFu) << "pixel " << i;
    }
}

// Half opacity: each full channel (255 · 128 + 127) / 255 = 128 over black.
TEST_F(RasterTest, AFadedRowKeepsItsOrderMirroredAndScaled) {
    Load(1, 3, 1, {kRed, kGreen, 0x00FFFFFF}, Frames(3, 1));
    const std::uint32_t red = 0xFF800000, green = 0xFF008000;
    Draw(1, 10, 5, 0, 0x80FFFFFF, -1);
    EXPECT_EQ(At(7, 5), kBlack) << "the clear texel, mirrored to the left end";
    EXPECT_EQ(At(8, 5), green);
    EXPECT_EQ(At(9, 5), red);
    Draw(1, 20, 5, 0, 0x80FFFFFF, 2);
    const std::uint32_t row[] = {red, red, green, green, kBlack, kBlack, kBlack};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(At(20 + i, 5), row[i]) << "x " << 20 + i;
    }
}

// A frame of one colour scaled far up (the fade's black square) and a
// rectangle of the player's screens blend one colour over what is under
// them, here a picture holding every value of every channel; each expected
// pixel is the rule worked out for that pixel alone. The sprite is 259
// pixels wide, so the last few of a row are not a whole group of eight.
TEST_F(RasterTest, OneColourOverAWholeRectangleBlendsEachPixelByTheRule) {
    const auto tint = [](std::uint32_t t, std::uint32_t m) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            out |= (((t >> shift) & 0xFFu) * ((m >> shift) & 0xFFu) / 255) << shift;
        }
        return out;
    };
    const auto over = [](std::uint32_t d, std::uint32_t s) {
        const std::uint32_t a = s >> 24;
        std::uint32_t out = kBlack;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
            out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
        }
        return out;
    };
    // Under the sprite: 256 × 3 texels, red rising, green falling, blue
    // stepping by 7 (every value once a row), on black.
    std::vector<std::uint32_t> ramp;
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 256; ++x) {
            ramp.push_back(kBlack | (x << 16) | ((255 - x) << 8) | ((x * 7 + y * 85) & 0xFFu));
        }
    }
    const auto under = [&](int x, int y) {
        return x < 256 && y < 3 ? ramp[static_cast<std::size_t>(y) * 256 + x] : kBlack;
    };
    struct Case {
        const char* name;
        std::uint32_t texel, colour;
    } const cases[] = {
        {"the fade's black", kBlack, 0x52FFFFFF},   {"a tinted colour", 0xFF3366CC, 0xC0FF8040},
        {"a half clear texel", 0x80FFFFFF, kWhite}, {"nearly clear", 0x01FFFFFF, kWhite},
        {"nearly opaque", 0xFFFFFFFF, 0xFE40C080},  {"wholly opaque", 0xFF20A0E0, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raster.dropTextures();
        Load(1, 256, 3, ramp, Frames(256, 3));
        Load(2, 7, 7, std::vector<std::uint32_t>(49, c.texel), Frames(7, 7));
        const std::uint32_t shown = tint(c.texel, c.colour);
        for (const bool rectangle : {false, true}) {
            SCOPED_TRACE(rectangle ? "a rectangle" : "a sprite");
            raster.beginFrame();
            Draw(1, 0, 0);
            if (rectangle) {
                raster.fillRect(PixelRect{0, 0, 259, 259}, shown);
            } else {
                Draw(2, 0, 0, 0, c.colour, 37, 37);
            }
            int wrong = 0;
            for (int y = 0; y < 260; ++y) {
                for (int x = 0; x < 260; ++x) {
                    const std::uint32_t expected = x < 259 && y < 259 ? over(under(x, y), shown) : under(x, y);
                    if (At(x, y) != expected && ++wrong <= 3) {
                        ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << At(x, y) << " not " << expected;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// One texel unlike the rest keeps the frame from being drawn as one colour.
TEST_F(RasterTest, AFrameWithOneOddTexelIsDrawnTexelByTexel) {
    std::vector<std::uint32_t> texels(49, kBlack);
    texels[48] = kWhite;
    Load(1, 7, 7, texels, Frames(7, 7));
    Draw(1, 0, 0, 0, kWhite, 37, 37);
    EXPECT_EQ(At(6 * 37 - 1, 6 * 37 - 1), kBlack);
    EXPECT_EQ(At(6 * 37, 6 * 37), kWhite);
    EXPECT_EQ(At(7 * 37 - 1, 7 * 37 - 1), kWhite);
    EXPECT_EQ(LitCount(), 37 * 37);
}

// [SECTION] Clips -------------------------------------------------------------------------------
TEST_F(RasterTest, TheClipKeepsDrawsInsideWithRightAndBottomExclusive) {
    Solid(1, 64, 64, 1, 1);
    raster.setClip(10, 20, 30, 40);
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(10, 20));
    EXPECT_TRUE(Lit(29, 39));
    EXPECT_FALSE(Lit(30, 39)); // right edge excluded
    EXPECT_FALSE(Lit(29, 40)); // bottom edge excluded
    EXPECT_FALSE(Lit(9, 20));
    EXPECT_FALSE(Lit(10, 19));
}

TEST_F(RasterTest, ClipRectanglesOutsideTheScreenOrEmptyBehave) {
    struct Case {
        const char* name;
        int l, t, r, b;
        bool cornerLit; // pixel (0, 0)
        bool innerLit;  // pixel (40, 40)
    } const cases[] = {
        {"the whole screen", 0, 0, 800, 600, true, true},
        {"beyond the screen is kept to it", -50, -50, 900, 900, true, true},
        {"no width draws nothing", 20, 20, 20, 600, false, false},
        {"upside down draws nothing", 50, 50, 10, 10, false, false},
        {"the view", 30, 30, 706, 527, false, true},
    };
    Solid(1, 64, 64, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raster.beginFrame();
        raster.setClip(c.l, c.t, c.r, c.b);
        Draw(1, 0, 0);
        EXPECT_EQ(Lit(0, 0), c.cornerLit);
        EXPECT_EQ(Lit(40, 40), c.innerLit);
    }
}

TEST_F(RasterTest, AClipAppliesToLaterDrawsOnly) {
    Solid(1, 10, 10, 1, 1);
    Draw(1, 0, 0);
    raster.setClip(100, 100, 200, 200);
    Draw(1, 300, 300); // outside: not drawn
    raster.setClip(0, 0, 800, 600);
    Draw(1, 400, 400);
    EXPECT_TRUE(Lit(5, 5));
    EXPECT_FALSE(Lit(305, 305));
    EXPECT_TRUE(Lit(405, 405));
}

TEST_F(RasterTest, HalfOffAClipEdgeTheRestIsDrawn) {
    Load(1, 4, 1, {kRed, kGreen, kBlue, kGrey}, Frames(4, 1));
    raster.setClip(100, 0, 800, 600);
    Draw(1, 98, 5);
    EXPECT_EQ(At(99, 5), kBlack);
    EXPECT_EQ(At(100, 5), kBlue);
    EXPECT_EQ(At(101, 5), kGrey);
    Draw(1, 104, 5, 0, kWhite, -1); // mirrored: red at 103, grey at 100
    EXPECT_EQ(At(100, 5), kGrey);
    EXPECT_EQ(At(103, 5), kRed);
}

TEST_F(RasterTest, TheGamesClipHoldsIntoLaterFramesAndThePlayersOwnScreensLeaveItAlone) {
    Solid(1, 64, 64, 1, 1);
    raster.setClip(10, 20, 30, 40);
    raster.beginFrame(); // a new frame keeps the clip the game set
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(10, 20));
    EXPECT_FALSE(Lit(5, 5));
    raster.useWholeScreen(); // the pause or end screen over the frame
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(5, 5));
    raster.beginFrame(); // and the game's clip is back on the next frame
    Draw(1, 0, 0);
    EXPECT_FALSE(Lit(5, 5));
    EXPECT_TRUE(Lit(29, 39));
    raster.dropTextures(); // a new game starts on the whole screen
    Solid(1, 64, 64, 1, 1);
    raster.beginFrame();
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(5, 5));
}

// [SECTION] The player's rectangles and masks -------------------------------------------------
TEST_F(RasterTest, RectanglesAndMasksBlendInsideTheirBoxAndTheClip) {
    raster.fillRect(PixelRect{-5, -5, 10, 10}, kRed); // kept to the screen
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(5, 4), kBlack);
    raster.fillRect(PixelRect{20, 0, 2, 2}, 0x80FFFFFF); // (255 · 128 + 127) / 255 = 128
    EXPECT_EQ(At(21, 1), kGrey);
    // Coverage 255, 128 / 0, 64 in white: a = (coverage · 255 + 127) / 255.
    const std::uint8_t mask[] = {255, 128, 9, 0, 64, 9}; // stride 3, the 9s outside
    raster.drawMask(mask, 2, 2, 3, 50, 50, kWhite, ClipRect{});
    EXPECT_EQ(At(50, 50), kWhite);
    EXPECT_EQ(At(51, 50), kGrey);
    EXPECT_EQ(At(52, 50), kBlack);
    EXPECT_EQ(At(50, 51), kBlack);
    EXPECT_EQ(At(51, 51), 0xFF404040u);
    raster.drawMask(mask, 2, 2, 3, 60, 50, kWhite, ClipRect{61, 0, 800, 600}); // the box cuts the left column
    EXPECT_EQ(At(60, 50), kBlack);
    EXPECT_EQ(At(61, 50), kGrey);
    raster.setClip(0, 0, 800, 51);
    raster.drawMask(mask, 2, 2, 3, 70, 50, 0xFF00FF00, ClipRect{});
    EXPECT_EQ(At(70, 50), kGreen);
    EXPECT_EQ(At(70, 51), kBlack); // below the clip
    raster.drawMask(mask, 2, 2, 3, std::numeric_limits<int>::max() - 1, 50, kWhite, ClipRect{});
    raster.drawMask(mask, 2, 2, 3, std::numeric_limits<int>::min(), 50, kWhite, ClipRect{});
    raster.fillRect(PixelRect{std::numeric_limits<int>::max(), 0, std::numeric_limits<int>::max(), 5}, kWhite);
    EXPECT_EQ(LitCount(), 25 + 4 + 3 + 2 + 2);
}

// [SECTION] Bad input -------------------------------------------------------------------------
TEST_F(RasterTest, BadInputDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int texture, frame;
        float x, y, scaleX, scaleY;
        std::uint32_t colour;
    } const cases[] = {
        {"a texture never loaded", 7, 0, 10, 10, 1, 1, kWhite},
        {"a frame before the grid", 1, -1, 10, 10, 1, 1, kWhite},
        {"a frame past the grid", 1, 4, 10, 10, 1, 1, kWhite},
        {"a NaN position", 1, 0, nan, 10, 1, 1, kWhite},
        {"an endless position", 1, 0, 10, inf, 1, 1, kWhite},
        {"a huge position", 1, 0, 1.0e30f, 10, 1, 1, kWhite},
        {"a huge negative position", 1, 0, -1.0e30f, 10, 1, 1, kWhite},
        {"a NaN scale", 1, 0, 10, 10, nan, 1, kWhite},
        {"a huge scale", 1, 0, 10, 10, 1.0e30f, 1, kWhite},
        {"a zero scale", 1, 0, 10, 10, 0, 1, kWhite},
        {"a clear colour", 1, 0, 10, 10, 1, 1, 0x00FFFFFF},
    };
    Solid(1, 4, 4, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raster.beginFrame();
        raster.drawSprite(c.texture, c.x, c.y, c.frame, 0, c.colour, c.scaleX, c.scaleY, 0, 0, 1, 1);
        EXPECT_EQ(LitCount(), 0);
    }
    // A frame size from the game that no screen could hold, at the largest
    // scale allowed: refused, not made into an int.
    ASSERT_TRUE(raster.setTexture(2, Picture(1, 1, {kWhite}), Frames(3.0e38f, 3.0e38f)));
    raster.beginFrame();
    Draw(2, 0, 0, 0, kWhite, 9.0e5f, 9.0e5f);
    EXPECT_EQ(LitCount(), 0);
    for (const ClipRect clip : {ClipRect{20, 20, 20, 600}, ClipRect{50, 50, 10, 10}}) {
        raster.setClip(clip.left, clip.top, clip.right, clip.bottom);
        raster.beginFrame();
        Draw(1, 10, 10);
        raster.drawMask(std::vector<std::uint8_t>(16, 255).data(), 4, 4, 4, 10, 10, kWhite, ClipRect{});
        raster.fillRect(PixelRect{0, 0, 800, 600}, kWhite);
        EXPECT_EQ(LitCount(), 0);
    }
    EXPECT_FALSE(raster.setTexture(3, RgbaImage(), Frames(1, 1)));
    RgbaImage shortOfPixels(4, 4);
    shortOfPixels.pixels.resize(10);
    EXPECT_FALSE(raster.setTexture(3, shortOfPixels, Frames(1, 1)));
    EXPECT_EQ(raster.grid(3), nullptr);
}

TEST_F(RasterTest, AnOddAngleDrawsABoundedPicture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Solid(1, 4, 4, 1, 1);
    for (const float angle : {nan, 1.0e30f, -1.0e7f, 1.0e5f + 0.3f, 45.0f}) {
        SCOPED_TRACE(angle);
        raster.beginFrame();
        Draw(1, 100, 100, 0, kWhite, 1, 1, angle);
        // Turned or not, a 4 × 4 frame covers 16 pixels give or take its edges.
        EXPECT_GE(LitCount(), 12);
        EXPECT_LE(LitCount(), 20);
    }
    // A huge frame turned about its centre: drawn over the clip, no further.
    Solid(2, 4, 4, 1, 1, 2, 2);
    raster.setClip(0, 0, 100, 100);
    raster.beginFrame();
    Draw(2, 50, 50, 0, kWhite, 9.0e5f, 9.0e5f, 30);
    EXPECT_EQ(LitCount(), 100 * 100);
}

// [SECTION] Placement alone ----------------------------------------------------------------------
TEST(PlaceSpriteTest, EdgesRoundToWholePixelsAndOddPartsMeanTheWholeFrame) {
    const FrameGrid grid = MakeFrameGrid(Frames(10, 10, 1, 1, 5, 5), 10, 10);
    struct Case {
        const char* name;
        float x, scaleX, u0, u1;
        PixelRect source, screen;
        bool flipX;
    } const cases[] = {
        {"the origin on the point", 100, 1, 0, 1, {0, 0, 10, 10}, {95, 95, 10, 10}, false},
        {"half a pixel rounds up", 100.5f, 1, 0, 1, {0, 0, 10, 10}, {96, 95, 10, 10}, false},
        {"a mirror about the origin", 100, -1, 0, 1, {0, 0, 10, 10}, {95, 95, 10, 10}, true},
        {"the right half", 100, 1, 0.5f, 1, {5, 0, 5, 10}, {100, 95, 5, 10}, false},
        {"a part past the frame is all of it", 100, 1, 0.5f, 1.5f, {0, 0, 10, 10}, {95, 95, 10, 10}, false},
        {"an empty part is all of it", 100, 1, 0.5f, 0.5f, {0, 0, 10, 10}, {95, 95, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = PlaceSprite(grid, c.x, 100, 0, c.scaleX, 1, c.u0, 0, c.u1, 1);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->source, c.source);
        EXPECT_EQ(p->screen, c.screen);
        EXPECT_EQ(p->flipX, c.flipX);
    }
    EXPECT_FALSE(PlaceSprite(grid, 100, 100, 0, 0.01f, 1, 0, 0, 1, 1)) << "narrower than a pixel";
    EXPECT_FALSE(PlaceSprite(grid, 2.0e6f, 100, 0, 1, 1, 0, 0, 1, 1)) << "too far";
}

TEST(ScreenClipTest, KeepsTheClipInsideTheScreen) {
    EXPECT_EQ(ScreenClip(-5, -5, 900, 700), (ClipRect{0, 0, 800, 600}));
    EXPECT_EQ(ScreenClip(10, 20, 30, 40), (ClipRect{10, 20, 30, 40}));
    EXPECT_TRUE(ScreenClip(50, 50, 10, 10).empty());
}
