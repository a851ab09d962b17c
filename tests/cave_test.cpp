// The skull cave: Isolene, the waiting boss, the rescue with its rising
// hearts, and the stalactites that wait, drop, shatter and grow back in view.
#include <cmath>
#include <limits>

#include "fixture.h"
#include "levels/levels.h"

namespace {
const char* const kKiss = "Media\\Receive_Kiss_Tobrin.wav";

// Sets up level 4 with a standing hero and nothing else, so each test adds the cave pieces it
// needs. Drawing is checked through the calls the host recorded, world state directly through w.
class CaveTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        w.level = 4;
        ResetActor(w.hero, Tex(kTexTobrin));
        w.hero.hitPoints = 3;
        At(180.0f);
    }
    // Moves hero and camera together, since positions on screen follow the camera. The camera's x
    // is shown at view x 180, so a thing at world x appears at x - cameraX + 180.
    void At(float heroX) {
        SetPosition(w.hero, heroX, 395.0f);
        w.cameraX = heroX;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : Sounds()) {
            n += s == sound ? 1 : 0;
        }
        return n;
    }
    // Keeps the sprites in the order they were drawn, so a caller can tell their number, place and
    // colour for one texture.
    std::vector<HostCall> SpritesOf(TextureRow row) const {
        std::vector<HostCall> out;
        for (const HostCall& c : Calls(HostOp::DrawSprite)) {
            if (c.texture == Tex(row)) {
                out.push_back(c);
            }
        }
        return out;
    }
    // Bound once to the array element, so it goes on showing the stalactite after set-up or
    // respawn functions have refilled it.
    Actor& s0 = w.stalactites[0];
};

// The stalactite set up on the floor, its "Impact" just started.
void Shatter(Actor& s, float x) {
    ResetActor(s, World().textures[kTexStalactite]);
    DefineSequence(s, "Idle", 0.1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    // Five frames of 0.1 s make the impact last half a second. It has no following sequence (-1),
    // unlike "Idle", which leads back to itself.
    DefineSequence(s, "Impact", 0.1, -1, 1, 11, 12, 13, 14, 15);
    SetPosition(s, x, 331.0f);
    PlaySequenceNamed(s, "Impact");
}
} // namespace

// ---- Set-up ----------------------------------------------------------------------------------
TEST_F(CaveTest, StalactitesHangAlongTheRoofWithRandomDelaysAndStartFramesDrawnInTurn) {
    // The expected values are drawn in the order set-up must use, delay then start frame for one
    // stalactite after another. Seeding again with the same number lets SetUpStalactites repeat
    // them; drawing all delays first would give other values.
    SeedRandom(99);
    int delay[3], frame[3];
    for (int i = 0; i < 3; ++i) {
        delay[i] = Random() % 9 + 4;
        frame[i] = Random() % 11;
    }
    SeedRandom(99);
    SetUpStalactites();
    for (int i = 0; i < 3; ++i) {
        const Actor& s = w.stalactites[i];
        EXPECT_EQ(s.textureId, Tex(kTexStalactite));
        EXPECT_EQ(s.x, 400.0f + 200.0f * i);
        EXPECT_EQ(s.y, 64.0f);
        EXPECT_EQ(s.fallDelay, delay[i]) << i;
        EXPECT_EQ(s.currentSequence, 0);
        EXPECT_EQ(s.framePosition, frame[i]) << i;
        EXPECT_EQ(s.currentFrame, frame[i]) << i; // "Idle" shows frames 0 to 10
        EXPECT_EQ(SequenceLength(s.sequences[0]), 11);
        EXPECT_EQ(s.sequences[0].nextSequence, 0);
        EXPECT_STREQ(s.sequences[1].name, "Impact");
        EXPECT_EQ(s.sequences[1].frames[0], 11);
        EXPECT_EQ(SequenceLength(s.sequences[1]), 5);
        EXPECT_EQ(s.sequences[1].nextSequence, -1);
    }
    // The remainder of 9 plus 4 gives delays of 4 to 12 s. One seed checks the order of the draws,
    // these many seeds check the range.
    for (std::uint32_t seed = 1; seed < 300; ++seed) {
        SeedRandom(seed);
        SetUpStalactites();
        for (const Actor& s : w.stalactites) {
            ASSERT_TRUE(s.fallDelay >= 4.0 && s.fallDelay <= 12.0) << seed;
        }
    }
}

TEST_F(CaveTest, IsoleneIdlesOutOfSightUntilTheEndMarkPlacesHer) {
    SetUpIsolene();
    const Actor& i = w.Isolene;
    EXPECT_EQ(i.textureId, Tex(kTexIsolene));
    EXPECT_STREQ(i.sequences[0].name, "Idle");
    EXPECT_EQ(i.sequences[0].nextSequence, 0);
    EXPECT_EQ(i.sequences[0].frames[3], 3);
    EXPECT_STREQ(i.sequences[1].name, "Smile");
    EXPECT_EQ(i.sequences[1].nextSequence, -1);
    EXPECT_EQ(i.sequences[1].frames[0], 4);
    EXPECT_EQ(SequenceLength(i.sequences[1]), 4);
    EXPECT_EQ(i.currentSequence, 0);
    // Set-up leaves her at the origin; her real place is not known until SetCaveEndMark derives it
    // from the hero's position.
    EXPECT_EQ(i.x, 0.0f);
    EXPECT_EQ(i.y, 0.0f);
}

TEST_F(CaveTest, TheBossFigureWaitsWithTheBossesSequencesPlayingIdle) {
    SetUpBossFigure();
    const Actor& f = w.bossFigure;
    EXPECT_EQ(f.textureId, Tex(kTexMalvek));
    const char* names[] = {"Idle",          "Walk Forward", "Walk Backward", "Attack High", "Attack Low",
                           "Attack Medium", "Die"};
    // The order matters as well as the names, because sequences are also addressed by slot number.
    for (int slot = 0; slot < 7; ++slot) {
        EXPECT_TRUE(SameName(f.sequences[slot].name, names[slot])) << slot;
    }
    EXPECT_EQ(f.currentSequence, 0);
    EXPECT_EQ(f.currentFrame, 20);
}

TEST_F(CaveTest, TheEndMarkIsTheWholePixelOfTheHeroPlus1800WithIsoleneAndTheFigureBeforeIt) {
    struct Case {
        float heroX, mark;
    };
    // The fraction is dropped after adding 1800, not rounded: 5012.75 gives 6812.75 and thus 6812,
    // and 5099.99 gives 6899. The two figures are placed from the cut mark, so they stand on whole
    // pixels too.
    for (const Case c : {Case{5000.0f, 6800.0f}, Case{5012.75f, 6812.0f}, Case{5099.99f, 6899.0f}}) {
        SetCaveEndMark(c.heroX);
        EXPECT_EQ(w.caveEndX, c.mark);
        EXPECT_EQ(w.Isolene.x, c.mark - 80.0f);
        EXPECT_EQ(w.Isolene.y, 395.0f);
        EXPECT_EQ(w.bossFigure.x, c.mark - 225.0f);
        EXPECT_EQ(w.bossFigure.y, 395.0f);
    }
}

// ---- Characters and rescue -----------------------------------------------------------------
namespace {
// Starts from the moment the boss is beaten: the final opponent has been called, yet no opponent
// is present. With the hero at his stop point, 340 px before the cave's end, the next
// RunCaveCharacters call fires the rescue.
class RescueTest : public CaveTest {
protected:
    void SetUp() override {
        CaveTest::SetUp();
        SetUpIsolene();
        SetCaveEndMark(5200.0f); // the cave ends at 7000, Isolene at 6920
        At(6660.0f);             // the hero at his stop point
        w.finalOpponentCalled = 1;
        w.FrameElapsed = 0.1;
        host.clear();
    }
    // A slot is free when its texture is -1; this tells whether hearts were added.
    int FreeSlots() const {
        int n = 0;
        for (const RemainsSlot& r : w.remains) {
            n += r.texture == -1 ? 1 : 0;
        }
        return n;
    }
};
} // namespace

TEST_F(RescueTest, BeforeTheBeatenBossIsoleneSmilesThreeHeartsRiseAndTheLevelIsOverOnce) {
    RunCaveCharacters();
    EXPECT_EQ(w.rescueDelay, 3.0);
    EXPECT_EQ(w.nextLevel, 1);
    EXPECT_EQ(w.Isolene.currentSequence, FindSequence(w.Isolene, "Smile"));
    EXPECT_EQ(Count(kKiss), 1);
    struct Heart {
        float x, y;
    };
    // The first heart rises 15 px right of Isolene's x of 6920 and 35 px above her y of 395. The
    // others follow 50 px further right and 15 px higher each.
    const Heart hearts[] = {{6935, 360}, {6985, 345}, {7035, 330}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.remains[i].texture, Tex(kTexHeart)) << i;
        EXPECT_EQ(w.remains[i].x, hearts[i].x) << i;
        EXPECT_EQ(w.remains[i].y, hearts[i].y) << i;
        EXPECT_EQ(w.remains[i].rises, 1) << i;
        EXPECT_EQ(w.remains[i].fastFade, 0) << i;
    }

    // A level switch is now pending: the rescue does not fire again.
    w.rescueDelay = 2.0;
    host.clear();
    RunCaveCharacters();
    // The delay was set to 2 by hand, so a second rescue would show itself by putting it back to
    // 3.
    EXPECT_EQ(w.rescueDelay, 2.0);
    EXPECT_EQ(Count(kKiss), 0);
}

TEST_F(RescueTest, TheRescueWaitsForTheBossTheHeroAndTheCave) {
    struct Case {
        const char* what;
        bool opponent;
        float cameraX;
        std::int32_t finalCalled, nextLevel, level;
    };
    // Each row breaks one condition and keeps the others, so a rescue that ignores that condition
    // fails under its name. The camera row is one pixel short, 6659 against 6660.
    const Case cases[] = {
        {"an opponent is present", true, 6660.0f, 1, 0, 4},
        {"the hero is short of his stop point", false, 6659.0f, 1, 0, 4},
        {"the boss has not been called", false, 6660.0f, 0, 0, 4},
        {"a level is already requested", false, 6660.0f, 1, 2, 4},
        {"another level is shown", false, 6660.0f, 1, 0, 3},
    };
    for (const Case& c : cases) {
        ResetActor(w.opponent, c.opponent ? Tex(kTexMalvek) : -1);
        At(c.cameraX);
        w.finalOpponentCalled = c.finalCalled;
        w.nextLevel = c.nextLevel;
        w.level = c.level;
        w.rescueDelay = 0.0;
        host.clear();
        // Going in through DrawBackgrounds and not straight to RunCaveCharacters lets the last row
        // cover the level as well, wherever along that path it is checked.
        DrawBackgrounds();
        EXPECT_EQ(w.rescueDelay, 0.0) << c.what;
        EXPECT_EQ(w.nextLevel, c.nextLevel) << c.what;
        EXPECT_EQ(Count(kKiss), 0) << c.what;
        EXPECT_EQ(FreeSlots(), 5) << c.what;
    }
}

TEST_F(RescueTest, OnALaterPassSheKeepsHerSmileAndGivesNoSecondKiss) {
    // Her running smile is what marks the kiss as given. The level request and its delay are still
    // set, but replaying the sequence would throw framePosition back from 3 to 0.
    PlaySequenceNamed(w.Isolene, "Smile");
    w.Isolene.framePosition = 3;
    RunCaveCharacters();
    EXPECT_EQ(w.nextLevel, 1);
    EXPECT_EQ(w.rescueDelay, 3.0);
    EXPECT_EQ(Count(kKiss), 0);
    EXPECT_EQ(w.Isolene.framePosition, 3) << "her smile is not started over";
}

TEST_F(RescueTest, FewerHeartsRiseWhenTheRemainsAreFullButTheRescueStands) {
    struct Case {
        int taken, hearts;
    };
    // There are five slots, so three taken ones leave room for two hearts and five leave none. The
    // level request must not depend on finding a slot, or a full list would keep the hero in the
    // cave.
    for (const Case c : {Case{3, 2}, Case{4, 1}, Case{5, 0}}) {
        ClearRemains();
        for (int i = 0; i < c.taken; ++i) {
            w.remains[i].texture = Tex(kTexGhoul);
            w.remains[i].alpha = 1.0f;
        }
        // The previous round requested level 1, and a pending request blocks the rescue, so it has
        // to be cleared. Isolene is already smiling from the first round, which does not hold the
        // hearts back.
        w.nextLevel = 0;
        RunCaveCharacters();
        EXPECT_EQ(w.nextLevel, 1);
        int hearts = 0;
        for (const RemainsSlot& r : w.remains) {
            hearts += r.texture == Tex(kTexHeart) ? 1 : 0;
        }
        EXPECT_EQ(hearts, c.hearts) << c.taken << " slots taken";
        // With all five slots taken there is no first free one, and index 5 would lie outside the
        // array.
        if (c.taken < 5) {
            EXPECT_EQ(w.remains[c.taken].x, 6935.0f) << "the first heart takes the first free slot";
        }
    }
}

TEST_F(RescueTest, TheWaitingBossIsShownOnlyUntilTheFinalOpponentIsCalled) {
    ResetActor(w.bossFigure, Tex(kTexMalvek));
    SetPosition(w.bossFigure, 6775.0f, 395.0f);
    // With the final opponent not yet called the rescue cannot fire, so the two figures are the
    // only sprites. Their view positions are 6920 - 6660 + 180 = 440 and 6775 - 6660 + 180 = 295.
    w.finalOpponentCalled = 0;
    RunCaveCharacters();
    const std::vector<HostCall> sprites = Calls(HostOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 2u) << Dump();
    EXPECT_EQ(sprites[0].texture, Tex(kTexIsolene));
    EXPECT_EQ(sprites[0].x, 440.0f);
    EXPECT_EQ(sprites[1].texture, Tex(kTexMalvek));
    EXPECT_EQ(sprites[1].x, 295.0f);

    // The opponent's presence keeps the rescue from firing now that the final one is called;
    // without it hearts would join the sprites counted below.
    ResetActor(w.opponent, Tex(kTexMalvek)); // the fighting boss has come
    w.finalOpponentCalled = 1;
    host.clear();
    RunCaveCharacters();
    ASSERT_EQ(Calls(HostOp::DrawSprite).size(), 1u) << Dump();
    EXPECT_EQ(Calls(HostOp::DrawSprite)[0].texture, Tex(kTexIsolene));
}

TEST_F(RescueTest, ThreeSecondsAfterTheRescueTheCaveFadesWithoutTheClosingSoundToTheShip) {
    std::vector<std::string> sounds;
    int frames = 0, firstBlack = 0;
    while (w.level == 4 && frames < 200) {
        // Clearing before each frame lets the first black sprite be tied to its frame number. The
        // sounds are therefore gathered by hand over the whole run, and the list at the end proves
        // that the kiss is the sole one.
        host.clear();
        RunWorldFrame();
        ++frames;
        if (firstBlack == 0 && !SpritesOf(kTexBlack).empty()) {
            firstBlack = frames;
        }
        const std::vector<std::string> s = Sounds();
        sounds.insert(sounds.end(), s.begin(), s.end());
    }
    EXPECT_EQ(w.level, 1);
    EXPECT_EQ(firstBlack, 30) << "three seconds of frames of 0.1 s";
    // Two seconds of fade after that; the switch comes once it is past 1.
    EXPECT_GE(frames, 49);
    EXPECT_LE(frames, 51);
    EXPECT_EQ(sounds, std::vector<std::string>{kKiss});
}

// ---- Stalactites ---------------------------------------------------------------------------------
TEST_F(CaveTest, OnTheFirstVisitTheStalactitesHangAtViewX400And600And800BeforeTheCaveFront) {
    SetUpStalactites();
    // No time passes, so no countdown moves while the drawing is examined. The camera is at 180,
    // which makes view x equal to world x here.
    w.FrameElapsed = 0.0;
    DrawForegrounds();
    const std::vector<HostCall> sprites = Calls(HostOp::DrawSprite);
    // The three stalactites come first and the eight foreground sprites after them, so the cave
    // front covers the stalactites where they overlap.
    ASSERT_EQ(sprites.size(), 11u) << Dump();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sprites[i].texture, Tex(kTexStalactite));
        EXPECT_EQ(sprites[i].x, 400.0f + 200.0f * i);
        EXPECT_EQ(sprites[i].y, 64.0f);
    }
    EXPECT_EQ(sprites[3].texture, Tex(kTexForeground05));
    EXPECT_EQ(sprites[7].texture, Tex(kTexForeground04));
}

TEST_F(CaveTest, AStalactiteCountsDownOnlyInTheCaveAndIsReleasedWhenItsDelayRunsOut) {
    SetUpStalactites();
    // The delay goes 0.25, 0.15, 0.05 and runs out at the third draw in the cave. The earlier draw
    // in level 1 must leave it untouched, or the release would come a frame early.
    s0.fallDelay = 0.25;
    w.FrameElapsed = 0.1;
    w.level = 1;
    DrawForegrounds();
    EXPECT_EQ(s0.fallDelay, 0.25);

    w.level = 4;
    for (int frame = 1; frame <= 2; ++frame) {
        DrawForegrounds();
        EXPECT_EQ(s0.fallSpeed, 0.0f) << frame;
    }
    DrawForegrounds();
    EXPECT_EQ(s0.fallDelay, 0.0);
    // A speed above 0 is what sets it falling, so the release gives it a small one; a stalactite
    // still hanging has exactly 0.
    EXPECT_EQ(s0.fallSpeed, 0.1f);
    EXPECT_EQ(s0.y, 64.0f) << "it falls from the next frame on";
}

TEST_F(CaveTest, AReleasedStalactiteLandsAbout1point65SecondsLaterKeepingItsFrame) {
    SetUpStalactites();
    w.FrameElapsed = 1.0 / 60;
    s0.fallDelay = 0.0;
    s0.fallSpeed = 0.1f;
    const std::int32_t frame = s0.currentFrame;
    int frames = 0;
    // At 200 px per second squared the 267 px from 64 to 331 take about 1.63 s. Moving by the old
    // speed before raising it adds roughly half a frame, giving 99 frames, or 1.65 s.
    while (s0.y < 331.0f && frames < 600) {
        RunStalactites();
        ++frames;
        // The frame that lands is left out, because it already switches to "Impact" and so changes
        // the picture.
        if (s0.y < 331.0f) {
            ASSERT_EQ(s0.currentFrame, frame) << "no animation while falling";
        }
    }
    EXPECT_NEAR(frames / 60.0, 1.65, 1.0 / 60);
    EXPECT_EQ(s0.y, 331.0f);
    EXPECT_EQ(s0.fallSpeed, 0.0f);
    EXPECT_EQ(s0.currentSequence, FindSequence(s0, "Impact"));
}

TEST_F(CaveTest, TheImpactLastsHalfASecondAndTheStalactiteGrowsBackInTheSameFrameFadingIn) {
    Shatter(s0, 500.0f);
    w.FrameElapsed = 0.1;
    // The impact has five frames of 0.1 s, so after four steps it is still playing on the floor.
    // The fifth ends it and brings the stalactite back to the roof at once, without a frame in
    // which it is missing.
    for (int frame = 1; frame <= 4; ++frame) {
        RunStalactites();
        ASSERT_EQ(s0.y, 331.0f) << frame;
        ASSERT_EQ(s0.currentSequence, 1) << frame;
    }
    host.clear();
    RunStalactites();
    EXPECT_EQ(s0.textureId, Tex(kTexStalactite));
    EXPECT_EQ(s0.y, 64.0f);
    EXPECT_EQ(s0.currentSequence, 0);
    EXPECT_EQ(s0.framePosition, 0) << "no random start frame on a respawn";
    EXPECT_TRUE(s0.fallDelay >= 3.0 && s0.fallDelay <= 10.0);
    // It is drawn at its new place, fading in from nothing over 4/3 s.
    std::vector<int> opacities;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<HostCall> drawn = SpritesOf(kTexStalactite);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, s0.x);
        opacities.push_back(static_cast<int>(drawn[0].colour >> 24));
        host.clear();
        RunStalactites();
    }
    // A fade of 4/3 s gains 0.075 in 0.1 s: 255 x 0.075 is 19.1, then 38.3 and 57.4, cut to whole
    // numbers. The first value belongs to the respawn frame itself, whose sprites are read before
    // the host is cleared.
    EXPECT_EQ(opacities, (std::vector<int>{19, 38, 57}));
}

TEST_F(CaveTest, TheRespawnWindowIsTheStretchInViewKeptShortOfTheCavesEnd) {
    struct Case {
        const char* what;
        float heroX, caveEndX;
        float from; // the window is 800 px from here
    };
    // The window begins 180 px left of the hero, the left edge of the view, but not below 0.
    // Without a cave end it begins at 4100 at the latest, so 4281 - 180 is pulled back. With the
    // end at 8000 it must finish 180 px before it, at 7820, so it begins at 7020 and not 7480.
    const Case cases[] = {
        {"at the start", 180.0f, 0.0f, 0.0f},
        {"early in the cave", 1000.0f, 0.0f, 820.0f},
        {"just ending at 4900", 4280.0f, 0.0f, 4100.0f},
        {"shifted to end at 4900", 4281.0f, 0.0f, 4100.0f},
        {"shifted, mostly behind the hero", 5000.0f, 0.0f, 4100.0f},
        {"before the cave's end", 7000.0f, 8000.0f, 6820.0f},
        {"at the stop point", 7660.0f, 8000.0f, 7020.0f},
        {"left of the start", 100.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        At(c.heroX);
        w.caveEndX = c.caveEndX;
        SeedRandom(4242);
        // The place is drawn before the delay, and swapping the two would break the match. The
        // remainder of 801 includes both 0 and 800, and the delay runs from 3 to 10 s, shorter
        // than the 4 to 12 of the first set-up.
        const int r = Random() % 801;
        const int delay = Random() % 8 + 3;
        SeedRandom(4242);
        RespawnStalactite(s0);
        EXPECT_EQ(s0.x, c.from + static_cast<float>(r)) << c.what;
        EXPECT_EQ(s0.y, 64.0f) << c.what;
        EXPECT_EQ(s0.fallDelay, delay) << c.what;
        EXPECT_EQ(s0.currentSequence, FindSequence(s0, "Idle")) << c.what;
        EXPECT_EQ(s0.fadeIn, 0.0) << c.what;

        float lo = 1e30f, hi = -1e30f;
        // Ten thousand draws over 801 possible places are enough to meet both ends, so the limits
        // are compared exactly. The sequence continues from the fixed seed and is the same on each
        // run.
        for (int i = 0; i < 10000; ++i) {
            RespawnStalactite(s0);
            lo = std::min(lo, s0.x);
            hi = std::max(hi, s0.x);
        }
        EXPECT_EQ(lo, c.from) << c.what;
        EXPECT_EQ(hi, c.from + 800.0f) << c.what;
    }
}

TEST_F(CaveTest, TheRespawnWindowStaysFiniteForAnyPositionAHostCouldForce) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    // Converting a float that is infinite, not a number or beyond the integer's range to an
    // integer is undefined in C++, so positions need limiting first. 3e9 is an ordinary finite
    // value that already exceeds 32 signed bits.
    for (const float heroX : {big, -big, inf, -inf, nan, 3e9f, -3e9f, 1e20f}) {
        for (const float end : {0.0f, big, -big, inf, -inf, nan, 3e9f}) {
            At(heroX);
            w.caveEndX = end;
            RespawnStalactite(s0);
            EXPECT_TRUE(std::isfinite(s0.x)) << heroX << " " << end;
            EXPECT_EQ(s0.y, 64.0f);
        }
    }
    // The mark from any x, and the window from that mark, stay defined too.
    for (const float heroX : {big, -big, inf, nan}) {
        // The end mark is now computed from the extreme position instead of being set by hand, so
        // its cut to a whole pixel is exercised before the window uses the result.
        SetCaveEndMark(heroX);
        At(heroX);
        RespawnStalactite(s0);
        EXPECT_TRUE(std::isfinite(s0.x)) << heroX;
    }
}
