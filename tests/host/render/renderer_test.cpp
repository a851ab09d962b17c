// Sprites and clipping on the software renderer: the origin lands on the
// point given, frames are picked row by row, colour tints and fades, scale
// grows the frame, and the clip keeps later draws inside its rectangle with
// right and bottom exclusive.
#include <gtest/gtest.h>

#include <SDL.h>

#include "media/images.h"
#include "media/text_drawer.h"
#include "play/player_host.h"
#include "render/renderer.h"
#include "support.h"

namespace {
// Opaque white, with alpha in the top byte. As a tint it leaves a texture's own colours unchanged.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Draws into a surface in memory, so a test needs no window and can read back the pixels it has
// just drawn.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<Renderer>(sdl);
        // Opens the first frame, so a test can draw at once. Tests that need a clean picture later
        // call beginFrame again.
        renderer->beginFrame();
    }
    void TearDown() override {
        // Taken down in the reverse of the order in SetUp: the Renderer works through `sdl`, and
        // `sdl` draws into `surface`, so each goes before the thing it uses.
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // A texture of solid colour frames, one colour per frame.
    void Solid(int id, int frameW, int frameH, int columns, int rows, float originX = 0, float originY = 0,
               std::vector<std::uint32_t> colours = {0xFFFFFF}) {
        RgbaImage img(frameW * columns, frameH * rows);
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                // Numbers frames row by row. With 8-pixel frames in 2 columns, pixel (9, 10) gives
                // (10 / 8) * 2 + 9 / 8 = 3, the lower right frame.
                const std::size_t f = static_cast<std::size_t>((y / frameH) * columns + x / frameW);
                // The list wraps round, so a single colour can fill a grid of any size.
                const std::uint32_t c = colours[f % colours.size()];
                std::uint8_t* p = img.at(x, y);
                // The picture's bytes run red, green, blue, alpha, while the colour is packed as
                // 0xRRGGBB. Alpha is always full here, so any fading in a test comes from the draw
                // colour.
                p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
                p[2] = static_cast<std::uint8_t>(c), p[3] = 255;
            }
        }
        const GridRequest r{
            static_cast<float>(frameW), static_cast<float>(frameH), originX, originY, 0, 0, 1, 1, columns, rows};
        // A fatal check inside a helper leaves only the helper. The test itself goes on, and its
        // own checks then fail as well.
        ASSERT_TRUE(renderer->setTexture(id, img, r));
    }
    void Draw(int id, float x, float y, int frame = 0, std::uint32_t colour = kWhite, float sx = 1, float sy = 1) {
        renderer->drawSprite(id, x, y, frame, 0, colour, sx, sy, 0, 0, 1, 1);
    }
    std::uint32_t Rgb(int x, int y) {
        // SDL may hold draws back in a batch. Without the flush the surface could still show the
        // picture from before the last draw.
        SDL_RenderFlush(sdl);
        // The pitch is a row's length in bytes, so the step to row y is taken on a byte pointer
        // before the cast to 32-bit pixels.
        const auto* row =
            static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
        // Drops the alpha byte, so black reads as 0 whatever its alpha is.
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // Means "not black", so it works only for draws in a visible colour over the black background.
    bool Lit(int x, int y) { return Rgb(x, y) != 0; }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
};
} // namespace

TEST_F(RendererTest, TheClipKeepsDrawsInsideWithRightAndBottomExclusive) {
    Solid(1, 64, 64, 1, 1);
    renderer->setClip(10, 20, 30, 40);
    // The sprite covers 0 to 63 both ways and reaches past the clip on all sides, so a dark pixel
    // next to the clip is the clip's doing and not the sprite's edge.
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(10, 20));
    EXPECT_TRUE(Lit(29, 39));
    EXPECT_FALSE(Lit(30, 39)); // right edge excluded
    EXPECT_FALSE(Lit(29, 40)); // bottom edge excluded
    EXPECT_FALSE(Lit(9, 20));
    EXPECT_FALSE(Lit(10, 19));
}

TEST_F(RendererTest, ClipRectanglesOutsideTheScreenOrEmptyBehave) {
    struct Case {
        const char* name;
        // Four edges, not a corner with a width and height. Pixel (40, 40) lies between the
        // swapped edges 10 and 50, so a renderer that quietly turned the upside-down rectangle
        // round would light it.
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
        // Clears what the previous case drew; otherwise its lit pixels would be taken for this
        // case's.
        renderer->beginFrame();
        renderer->setClip(c.l, c.t, c.r, c.b);
        Draw(1, 0, 0);
        EXPECT_EQ(Lit(0, 0), c.cornerLit);
        EXPECT_EQ(Lit(40, 40), c.innerLit);
    }
}

TEST_F(RendererTest, AClipAppliesToLaterDrawsOnly) {
    Solid(1, 10, 10, 1, 1);
    Draw(1, 0, 0);
    // There is no new frame between these draws, so the first sprite must survive two changes of
    // clip, even if its draw was still waiting in a batch.
    renderer->setClip(100, 100, 200, 200);
    Draw(1, 300, 300); // outside: not drawn
    renderer->setClip(0, 0, 800, 600);
    Draw(1, 400, 400);
    EXPECT_TRUE(Lit(5, 5));
    EXPECT_FALSE(Lit(305, 305));
    EXPECT_TRUE(Lit(405, 405));
}

TEST_F(RendererTest, TheGamesClipHoldsIntoLaterFramesAndThePlayersOwnScreensLeaveItAlone) {
    Solid(1, 64, 64, 1, 1);
    renderer->setClip(10, 20, 30, 40);
    renderer->beginFrame(); // a new frame keeps the clip the game set
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(10, 20));
    EXPECT_FALSE(Lit(5, 5));
    // Lifts the clip for the rest of this frame only. The game's rectangle is kept and comes back
    // with the next beginFrame.
    renderer->useWholeScreen(); // the pause or end screen over the frame
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(5, 5));
    renderer->beginFrame(); // and the game's clip is back on the next frame
    Draw(1, 0, 0);
    EXPECT_FALSE(Lit(5, 5));
    EXPECT_TRUE(Lit(29, 39));
    // Forgets the game's clip together with the textures, which is why the sprite has to be set up
    // again before it can be drawn.
    renderer->dropTextures(); // a new game starts on the whole screen
    Solid(1, 64, 64, 1, 1);
    renderer->beginFrame();
    Draw(1, 0, 0);
    EXPECT_TRUE(Lit(5, 5));
}

TEST_F(RendererTest, TheOriginLandsOnThePointGiven) {
    Solid(1, 10, 10, 1, 1, 3, 4);
    Draw(1, 100, 100);
    // The origin (3, 4) is taken off the point: 100 - 3 = 97 and 100 - 4 = 96 give the first
    // pixel, and ten pixels on from there the last is (106, 105). The dark checks lie one pixel
    // outside.
    EXPECT_TRUE(Lit(97, 96));
    EXPECT_TRUE(Lit(106, 105));
    EXPECT_FALSE(Lit(96, 96));
    EXPECT_FALSE(Lit(97, 95));
    EXPECT_FALSE(Lit(107, 105));
}

TEST_F(RendererTest, FramesArePickedRowByRow) {
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    Solid(1, 8, 8, 2, 2, 0, 0, colours);
    for (int frame = 0; frame < 4; ++frame) {
        // Steps of 20 keep the 8-pixel frames apart, and the sample at +4 is well inside a frame,
        // away from its edges.
        Draw(1, 20.0f * frame, 0, frame);
        EXPECT_EQ(Rgb(20 * frame + 4, 4), colours[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    // A 2 x 2 grid has frames 0 to 3. Frame 4 must not wrap round to the first one.
    Draw(1, 200, 0, 4); // past the grid: nothing
    EXPECT_FALSE(Lit(204, 4));
}

TEST_F(RendererTest, TheColourTintsAndItsTopByteFades) {
    Solid(1, 10, 10, 1, 1);
    Draw(1, 0, 0, 0, 0xFF00FF00);
    // Alpha 0x80 is 128 of 255, so white over black comes out near 128; the check allows 2 either
    // way for rounding in the blend. Alpha 0 must leave the background as it was.
    Draw(1, 20, 0, 0, 0x80FFFFFF);
    Draw(1, 40, 0, 0, 0x00FFFFFF);
    EXPECT_EQ(Rgb(5, 5), 0x00FF00u);
    const std::uint32_t half = Rgb(25, 5);
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2);
    EXPECT_FALSE(Lit(45, 5));
}

TEST_F(RendererTest, ScaleGrowsTheFrameAboutItsOrigin) {
    Solid(1, 10, 10, 1, 1, 5, 5);
    Draw(1, 100, 100, 0, kWhite, 2, 3);
    // The origin scales with the frame: (5, 5) becomes (10, 15), so the sprite starts at (90, 85).
    // It is 20 x 30 pixels and ends at (109, 114).
    EXPECT_TRUE(Lit(90, 85));
    EXPECT_TRUE(Lit(109, 114));
    EXPECT_FALSE(Lit(110, 114));
    EXPECT_FALSE(Lit(109, 115));
    EXPECT_FALSE(Lit(89, 85));
}

TEST_F(RendererTest, AScaledSpriteIsClippedToo) {
    // The fade: 64 pixels scaled 25 times, kept to the view.
    Solid(1, 64, 64, 1, 1);
    renderer->setClip(96, 70, 706, 527);
    // 64 x 25 = 1600 pixels both ways, more than the whole screen, so each edge seen below is the
    // clip's.
    Draw(1, 0, 0, 0, kWhite, 25, 25);
    EXPECT_TRUE(Lit(96, 70));
    EXPECT_TRUE(Lit(705, 526));
    EXPECT_FALSE(Lit(95, 300));
    EXPECT_FALSE(Lit(706, 300));
    EXPECT_FALSE(Lit(300, 527));
}

TEST_F(RendererTest, GetFrameSizeAnswersFromTheLoadedPicture) {
    MediaFolder none;
    NoteOnce notes;
    notes.write = [](const std::string&) {};
    PlayerHost host(none, notes, renderer.get(), nullptr, nullptr);
    // A frame size of -1 asks for the whole picture, so the answer can only come from the picture
    // itself. The button names its frame, 47 x 47, and gets that back.
    const int pointer = host.LoadTexture("Media\\Mouse_Pointer.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1);
    const int button = host.LoadTexture("Media\\Button_Exit2.dds", 0, 47, 47, 0, 0, 0, 0, 1, 1, 1, 2);
    float w = 0, h = 0;
    EXPECT_TRUE(host.GetFrameSize(pointer, w, h));
    EXPECT_EQ(w, 32); // the stand-in pointer's own size, not a guess
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(host.GetFrameSize(button, w, h));
    EXPECT_EQ(w, 47);
    EXPECT_EQ(h, 47);
    // An id that no load here returned has to be refused rather than answered with a default size.
    EXPECT_FALSE(host.GetFrameSize(99, w, h));
    EXPECT_EQ(notes.count(), 1u) << "one note for the missing media folder, not one per texture";
}

// A headless run that draws nothing reads each whole picture's header, so
// the game is told the same frame sizes as in a run that draws.
TEST_F(RendererTest, AWholePicturesSizeWithoutDrawingIsTheOneADrawingRunGives) {
    const std::string dir = FreshFolder("frame-size");
    std::string error;
    ASSERT_TRUE(WritePng(RgbaImage(100, 50), dir + "/Mouse_Pointer.png", error)) << error;
    MediaFolder pack;
    ASSERT_TRUE(pack.open(dir, error)) << error;
    const MediaFolder none;
    for (const MediaFolder* media : std::initializer_list<const MediaFolder*>{&pack, &none}) {
        SCOPED_TRACE(media->isOpen() ? "a picture of 100 x 50" : "the stand-in");
        NoteOnce notes;
        notes.write = [](const std::string&) {};
        PlayerHost drawing(*media, notes, renderer.get(), nullptr, nullptr);
        RecordingHost blind;
        // Supplies the size that this host, which draws nothing, has no texture to take from. The
        // pointer is captured by value, so the callback keeps to the folder of its own round.
        blind.wholePictureSize = [media](const RecordingHost::TextureInfo& t, float& w, float& h) {
            WholePictureSize(*media, t, w, h);
        };
        // Both hosts load the same textures in the same order, which is what lets ids 1 and 2 mean
        // the same picture in each.
        for (IMiniGameHost* host : std::initializer_list<IMiniGameHost*>{&drawing, &blind}) {
            host->LoadTexture("Media\\Mouse_Pointer.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1);
            host->LoadTexture("Media\\Button_Exit2.dds", 0, 47, 47, 0, 0, 0, 0, 1, 1, 1, 2);
        }
        float dw = 0, dh = 0, bw = 0, bh = 0;
        ASSERT_TRUE(drawing.GetFrameSize(1, dw, dh));
        ASSERT_TRUE(blind.GetFrameSize(1, bw, bh));
        EXPECT_EQ(bw, dw);
        EXPECT_EQ(bh, dh);
        // Agreement alone could mean that both hosts are wrong in the same way, so one width is
        // also held against the known number.
        EXPECT_EQ(bw, media->isOpen() ? 100 : 32);
        ASSERT_TRUE(blind.GetFrameSize(2, bw, bh));
        EXPECT_EQ(bw, 47) << "a frame of a given size is that size";
    }
}

TEST_F(RendererTest, TextIsRenderedOnceWhileItStaysTheSame) {
    StringTable strings;
    strings.parse(kDefaultStrings);
    TextDrawer text(strings);
    std::string error;
    // A machine without the font skips the test instead of failing it, since nothing about the
    // drawing could be judged there.
    if (!text.open(RAVELMOOR_TEST_FONT, RAVELMOOR_TEST_FONT, error)) {
        GTEST_SKIP() << "no font: " << error << " (scripts/install-deps.sh installs fonts-dejavu-core)";
    }
    for (int frame = 0; frame < 5; ++frame) {
        renderer->beginFrame();
        text.draw(*renderer, "MinigamesCommon_SmallTitle|GUI_00000676", 264, 4, 269, 34, 5, 0xFF000000);
        text.draw(*renderer, "MinigamesCommon_Ravelmoor_Score|125", 480, 546, 500, 200, 0, 0xFF000000);
        text.endFrame();
    }
    // Two texts over five frames make ten draws but only two renders: an unchanged text is taken
    // from what was kept.
    EXPECT_EQ(text.renders(), 2u);
    // Only the score has changed, from 125 to 126, so exactly one more render is due.
    text.draw(*renderer, "MinigamesCommon_Ravelmoor_Score|126", 480, 546, 500, 200, 0, 0xFF000000);
    EXPECT_EQ(text.renders(), 3u);
    // The words are drawn in the box in the colour given: dark ink on black is
    // invisible, so draw white and look for it.
    renderer->beginFrame();
    text.draw(*renderer, "GUI_00000123", 164, 546, 100, 200, 0, 0xFFFFFFFF);
    int ink = 0;
    // Scans the box's full width, x 164 to 263, over its first 24 rows. The check after the loop
    // looks one pixel to the left, where nothing may spill out.
    for (int y = 546; y < 570; ++y) {
        for (int x = 164; x < 264; ++x) {
            ink += Lit(x, y);
        }
    }
    EXPECT_GT(ink, 50);
    EXPECT_FALSE(Lit(163, 555));
}

TEST_F(RendererTest, AnOverlongTextIsCutOnceAndALineThatCannotBeRenderedIsNotTriedAgain) {
    StringTable strings;
    // Wide holds 1023 one-byte letters and one letter of two bytes, 1025 in all. A cut at 1024
    // would split that last letter, so the cut has to move back to 1023.
    strings.parse("Long = " + std::string(5000, 'x') + "\nWide = " + std::string(1023, 'y') + "\u00e9\n" +
                  // Two line breaks alone have no width: SDL_ttf makes no line of them.
                  "Nothing = \\n\\n\n");
    TextDrawer text(strings);
    std::vector<std::string> reports;
    // Set before the first lookup, so no report can be missed by the count below.
    text.report = [&](const std::string& key, const std::string& why) { reports.push_back(key + ": " + why); };
    std::string error;
    if (!text.open(RAVELMOOR_TEST_FONT, RAVELMOOR_TEST_FONT, error)) {
        GTEST_SKIP() << "no font: " << error << " (scripts/install-deps.sh installs fonts-dejavu-core)";
    }
    // Asked for twice on purpose: the second lookup must give the same cut text without a second
    // report.
    EXPECT_EQ(text.words("Long").size(), kMostTextBytes);
    EXPECT_EQ(text.words("Long").size(), kMostTextBytes);
    // Cut at a whole character: the two-byte letter would straddle the cut.
    EXPECT_EQ(text.words("Wide"), std::string(1023, 'y'));
    ASSERT_EQ(reports.size(), 2u) << "once for each text key";
    // Gives the length before the cut, and names the limit of 1024 bytes rather than the length
    // that remains.
    EXPECT_EQ(reports[0], "Long: its words are 5000 bytes long; drawn cut to the first 1024");

    for (int frame = 0; frame < 5; ++frame) {
        renderer->beginFrame();
        text.draw(*renderer, "Nothing", 100, 100, 200, 40, 0, kWhite);
        text.endFrame();
    }
    // Five frames ask for the same line, but the failure is remembered, so the count stays at 1. A
    // failed line adds nothing to renders().
    EXPECT_EQ(text.failedRenders(), 1u) << "the line that failed was tried again";
    EXPECT_EQ(text.renders(), 0u);
}
