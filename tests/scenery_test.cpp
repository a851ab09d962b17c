// The scenery: rows sliding at their own rates, the drift of the ship's and
// the sea's rows, the single pictures and the marks that place them.
#include <cmath>
#include <cstdio>
#include <limits>

#include "fixture.h"
#include "levels/levels.h"

namespace {
struct Sprite {
    std::string name; // the picture's file name without folder and extension
    float x, y;
    float scaleX, scaleY;
};

// Keeps the drawing order, which the tests rely on when they pick a sprite by index or take the
// last one. A texture the host has no record of becomes "?", so its draw still counts.
std::vector<Sprite> Sprites(const RecordingHost& host) {
    std::vector<Sprite> out;
    for (const HostCall& c : host.callsOf(HostOp::DrawSprite)) {
        const RecordingHost::TextureInfo* info = host.textureInfo(c.texture);
        std::string name = info != nullptr ? info->path : "?";
        if (name.rfind("Media\\", 0) == 0) {
            // The folder prefix is 6 characters and the extension with its dot 4, hence the 10: a
            // 16-character path for Ship01 leaves a name of 16 - 10 = 6.
            name = name.substr(6, name.size() - 10);
        }
        out.push_back({name, c.x, c.y, c.scaleX, c.scaleY});
    }
    return out;
}

std::vector<std::string> Lines(const std::vector<Sprite>& sprites) {
    std::vector<std::string> out;
    char buf[160];
    for (const Sprite& s : sprites) {
        // %g prints a whole number without decimals, so a tile at -8.0 reads "-8" and matches the
        // text Row builds from integers.
        std::snprintf(buf, sizeof buf, "%s %g,%g", s.name.c_str(), s.x, s.y);
        out.emplace_back(buf);
    }
    return out;
}

void Row(std::vector<std::string>& out, const char* name, int y, int firstX, int width) {
    // The screen is 800 wide. From -8 with width 192 this gives -8, 184, 376, 568 and 760; a tile
    // starting at 800 would already be out of view.
    for (int x = firstX; x < 800; x += width) {
        out.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
    }
}

// Where each row of a picture at height y starts, in drawing order.
std::vector<float> RowStarts(const std::vector<Sprite>& sprites, const std::string& name, float y) {
    std::vector<float> out;
    for (const Sprite& s : sprites) {
        // Within a row x grows, so a tile left of the last recorded start means that a new row has
        // begun.
        if (s.name == name && s.y == y && (out.empty() || s.x < out.back())) {
            out.push_back(s.x);
        }
    }
    return out;
}

// FrameElapsed is 0, so rows don't drift unless a test sets it. Back and Front each empty the
// host's record first, so a result holds the draws of that one pass.
class SceneryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        ResetActor(w.hero, Tex(kTexTobrin));
        At(180.0f);
        w.FrameElapsed = 0.0;
    }
    void At(float heroX) { SetPosition(w.hero, heroX, 395.0f); }
    std::vector<Sprite> Back() {
        host.clear();
        DrawBackgrounds();
        return Sprites(host);
    }
    // The foregrounds take their position from w.cameraX, which DrawBackgrounds sets from the
    // hero. After moving him, call Back first or set cameraX by hand.
    std::vector<Sprite> Front() {
        host.clear();
        DrawForegrounds();
        return Sprites(host);
    }
};
} // namespace

TEST_F(SceneryTest, TheShipAtTheStartStartsItsFirstRowAtMinus8AndItsHoldAtMinus180) {
    w.level = 1;
    std::vector<std::string> expected;
    Row(expected, "KV_Background03", 90, -8, 192); // trunc(180 / 0.9f) = 200, 200 mod 192 = 8
    Row(expected, "KV_Background02", 230, -8, 64);
    Row(expected, "KV_Background02", 250, -34, 64); // trunc(180 / 0.62f) = 290
    Row(expected, "KV_Background_Internal_Ship", 76, -180, 256);
    EXPECT_EQ(Lines(Back()), expected);
    EXPECT_EQ(w.cameraX, 180.0f);
}

TEST_F(SceneryTest, TheSeaDriftsWhileTheHeroStandsAndTheSkyIslandAndShoreStayPut) {
    w.level = 2;
    w.FrameElapsed = 0.1; // 6 px of drift a frame
    struct Band {
        float y;
        float first, second; // where the band starts in two frames
    };
    const Band bands[] = {
        {225, -23, -24}, // (180 + 6) x 0.125, then 192 x 0.125
        {255, -41, -42}, // / 4.5
        {285, -53, -54}, // / 3.5
        {320, -4, -7},   // / 2.7f, mod 64
    };
    // The drift grows with each Back() before the rows are placed: 6 in the first frame, 12 in the
    // second. For the last band 186 / 2.7 gives 68 and 192 / 2.7 gives 71, and mod 64 leaves 4 and
    // 7.
    const std::vector<Sprite> first = Back();
    const std::vector<Sprite> second = Back();
    for (const Band& b : bands) {
        EXPECT_EQ(RowStarts(first, "KV_Background02", b.y), std::vector<float>{b.first}) << "band at " << b.y;
        EXPECT_EQ(RowStarts(second, "KV_Background02", b.y), std::vector<float>{b.second}) << "band at " << b.y;
    }
    for (const std::vector<Sprite>* frame : {&first, &second}) {
        std::vector<std::string> sky;
        Row(sky, "KV_Background03", 76, -256, 192);
        const std::vector<std::string> lines = Lines(*frame);
        // Six sky tiles fill the row from -256 to 704, so the island is at index 6; the assertion
        // guards that access.
        ASSERT_GE(lines.size(), 7u);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), sky);
        const Sprite& island = (*frame)[6];
        EXPECT_EQ(island.name, "KV_Island01");
        EXPECT_EQ(island.x, 565.0f);
        EXPECT_EQ(island.y, 130.0f);
        EXPECT_EQ(island.scaleX, 1.2f);
        EXPECT_EQ(island.scaleY, 1.0f);
        EXPECT_EQ(RowStarts(*frame, "KV_Background01", 265), std::vector<float>{-180});
    }
    EXPECT_EQ(w.scrollDrift2, 12.0);
    EXPECT_EQ(w.scrollDrift1, 0.0);
    EXPECT_EQ(w.scrollDrift3, 0.0);
}

TEST_F(SceneryTest, TheBeachShowsTheShipAndTheCaveMouthOnceItsEndIsMarked) {
    w.level = 3;
    At(6350.0f);
    std::vector<Sprite> sprites = Back();
    ASSERT_GE(sprites.size(), 7u);
    EXPECT_EQ(sprites[6].name, "Ship01");
    EXPECT_EQ(sprites[6].x, 400.0f);
    EXPECT_EQ(sprites[6].y, 50.0f);
    EXPECT_EQ(sprites[6].scaleX, 1.0f);
    EXPECT_EQ(RowStarts(sprites, "KV_Background_Beach", 265), std::vector<float>{-206}); // 6350 mod 256
    EXPECT_NE(sprites.back().name, "Skull_Cave_Entrance");

    w.beachEndX = 6800.0f; // the hero at his stop point
    sprites = Back();
    // The cave mouth is the last draw, after the rows, and so lies over them. Its x matches the
    // way still to go to the mark: 6800 - 6350 = 450.
    EXPECT_EQ(Lines({sprites.back()}), std::vector<std::string>{"Skull_Cave_Entrance 450,0"});
}

TEST_F(SceneryTest, TheCaveWallStartsAtZeroAndItsFarWallStandsAt30AtTheStopPoint) {
    w.level = 4;
    std::vector<std::string> expected;
    Row(expected, "Background06", 76, 0, 256);
    EXPECT_EQ(Lines(Back()), expected);

    w.caveEndX = 7000.0f;
    At(6660.0f);
    expected.clear();
    // The wall counts from the hero's start at 180: 6660 - 180 = 6480, and 6480 - 25 x 256 = 80.
    Row(expected, "Background06", 76, -80, 256); // 6480 mod 256
    expected.push_back("Background07 30,76");
    EXPECT_EQ(Lines(Back()), expected);
}

TEST_F(SceneryTest, ForegroundsSlideFasterThanTheGround) {
    struct Case {
        std::int32_t level;
        const char* name;
        float y;
        float start; // with the hero at 180
    };
    const Case cases[] = {
        {1, "KV_Foreground_Internal_Ship", 400, -224}, // trunc(180 / 0.8f) = 224
        {2, "KV_Foreground01", 455, -43},              // trunc(180 / 0.6f) = 299
        {3, "KV_Foreground_Beach", 400, -224},
        {4, "Foreground05", 400, -224},
    };
    for (const Case& c : cases) {
        w.level = c.level;
        Back(); // the backgrounds take the hero's x for the frame
        const std::vector<Sprite> sprites = Front();
        EXPECT_EQ(RowStarts(sprites, c.name, c.y), std::vector<float>{c.start}) << "level " << c.level;
        // From -224 in steps of 256, four tiles reach across the screen. The cave has a roof row
        // as well as a floor row, hence 8.
        EXPECT_EQ(sprites.size(), c.level == 4 ? 8u : 4u) << "level " << c.level;
    }
}

TEST_F(SceneryTest, TheCaveRoofAlwaysLinesUpWithItsFloor) {
    w.level = 4;
    for (const float x : {180.0f, 1234.5f, 5000.0f, 8888.25f, 123456.0f}) {
        At(x);
        w.cameraX = x;
        std::vector<float> floor, roof;
        for (const Sprite& s : Front()) {
            (s.name == "Foreground05" ? floor : roof).push_back(s.x);
            EXPECT_EQ(s.y, s.name == "Foreground05" ? 400.0f : 64.0f);
        }
        EXPECT_FALSE(floor.empty());
        EXPECT_EQ(floor, roof) << "hero at " << x;
    }
}

TEST_F(SceneryTest, AnyOtherLevelDrawsNoScenery) {
    for (const std::int32_t level : {0, 5, -1}) {
        w.level = level;
        EXPECT_TRUE(Back().empty());
        EXPECT_TRUE(Front().empty());
    }
}

TEST_F(SceneryTest, RowsStayWholeForEveryPositionAHostCouldForce) {
    // A row left of its start (never in play) keeps the sign of the hero's x.
    w.level = 1;
    At(-100.0f);
    // The remainder keeps the sign of its dividend: -111 mod 192 is -111, and negated it puts the
    // start at 111.
    EXPECT_EQ(RowStarts(Back(), "KV_Background03", 90), std::vector<float>{111}); // trunc(-100 / 0.9f) = -111

    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    // Infinity, NaN and values beyond 2147483647, like 3e9, don't fit a 32-bit integer, and C++
    // leaves such a conversion undefined. A row's offset therefore has to be brought into range
    // before it is made whole.
    for (const float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), big, -big, 1e30f, 3e9f}) {
        for (const std::int32_t level : {1, 2, 3, 4}) {
            w.level = level;
            At(x);
            std::vector<Sprite> sprites = Back();
            const std::vector<Sprite> front = Front();
            sprites.insert(sprites.end(), front.begin(), front.end());
            EXPECT_LE(sprites.size(), 72u) << "no row draws more tiles than fill the screen";
            for (const Sprite& s : sprites) {
                // These two are placed from their marks, not as rows, so the limits for row tiles
                // don't apply to them. A NaN x fails both comparisons and is caught too.
                if (s.name != "Skull_Cave_Entrance" && s.name != "Background07") {
                    EXPECT_TRUE(s.x > -800.0f && s.x < 800.0f) << s.name << " at hero x " << x;
                }
            }
        }
    }
}
