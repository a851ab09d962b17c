// Thrown weapons and remains: each kind's weapon and pace, the strike window
// and what a strike leaves, the spinning bottle, and the five fading slots
// with rising hearts and a struck bat's fall.
#include <vector>

#include "fixture.h"
#include "hero/hero.h"

namespace {
// Checks thrown weapons and the slots of fading remains by calling the game's functions directly
// on the shared state w, then reading back either w or the draw calls the host recorded. The
// fixture starts a test with a reset hero, cleared remains and a frame of 0.1 s, so a speed of 400
// px/s is a step of 40 px; a test that needs another frame time sets it itself. Weapons in the air
// are placed through Thrower, which reuses the one opponent, so a second call replaces the first
// thrower.
class RemainsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        SetUpHero();
        ClearRemains();
        w.FrameElapsed = 0.1;
        host.clear();
    }
    // A thrower of the kind standing far ahead, its weapon at (x, y).
    Actor& Thrower(TextureRow row, float x, float y) {
        Actor& a = w.opponent;
        ResetActor(a, Tex(row));
        SetPosition(a, w.hero.x + 2000.0f, 395.0f);
        a.projectileX = x;
        a.projectileY = y;
        return a;
    }
    int UsedSlots() const {
        int n = 0;
        for (const RemainsSlot& r : w.remains) {
            n += r.texture != -1 ? 1 : 0;
        }
        return n;
    }
};
} // namespace

// ---- Weapons ---------------------------------------------------------------------------------
TEST_F(RemainsTest, TheNoseGoblinThrowsAtOneOfTwoHeights) {
    bool low = false;
    bool high = false;
    // The height is random, so 40 seeds are tried to see both; the loop also checks that no third
    // height turns up.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        SeedRandom(seed);
        ResetActor(w.opponent, Tex(kTexNoseGoblin));
        SetPosition(w.opponent, 700.0f, 395.0f);
        w.opponent.projectileTime = 3.0;
        LaunchProjectile(w.opponent);
        EXPECT_EQ(w.opponent.projectileX, 700.0f);
        EXPECT_EQ(w.opponent.projectileTime, 0.0);
        low = low || w.opponent.projectileY == 360.0f;
        high = high || w.opponent.projectileY == 340.0f;
        EXPECT_TRUE(w.opponent.projectileY == 360.0f || w.opponent.projectileY == 340.0f);
    }
    EXPECT_TRUE(low && high);
    ResetActor(w.opponent, Tex(kTexFireElf));
    SetPosition(w.opponent, 700.0f, 395.0f);
    // The fire elf has one height and must not draw a random number, which would shift what later
    // draws return.
    const std::uint32_t before = w.randomState;
    LaunchProjectile(w.opponent);
    EXPECT_EQ(w.opponent.projectileY, 360.0f);
    EXPECT_EQ(w.randomState, before);
}

TEST_F(RemainsTest, EachKindsWeaponFliesAtItsOwnPace) {
    const std::pair<TextureRow, float> cases[] = {{kTexFireElf, 350.0f},
                                                  {kTexNoseGoblin, 400.0f},
                                                  {kTexNoseGoblinShaman, 360.0f},
                                                  {kTexSkeleton, 525.0f},
                                                  {kTexGhoul, 525.0f}};
    for (const auto& [row, speed] : cases) {
        Actor& a = Thrower(row, 1000.0f, 360.0f);
        FlyProjectile(a);
        // The fire elf's weapon goes 350 * 0.1 = 35 px, from 1000 to 965; the skeleton's goes 52.5
        // px, to 947.5.
        EXPECT_EQ(a.projectileX, 1000.0f - speed * 0.1f) << row;
    }
}

TEST_F(RemainsTest, AWeaponStrikesWithinItsWindowBeforeTheHeroAndAboveHisFeet) {
    struct Case {
        float ahead; // of the hero
        float y;
        float heroY;
        bool strikes;
    };
    // The first four cases bracket the window ahead of the hero: 53 and 86 px strike, 52.5 and
    // 86.5 miss. The others bracket the height: the hero's y must be more than 10 greater than the
    // weapon's, so against 360 a hero at 370 is missed and one at 370.5 is struck.
    const Case cases[] = {
        {53.0f, 360.0f, 395.0f, true},  {86.0f, 360.0f, 395.0f, true},  {52.5f, 360.0f, 395.0f, false},
        {86.5f, 360.0f, 395.0f, false}, {60.0f, 360.0f, 370.0f, false}, {60.0f, 360.0f, 370.5f, true},
        {60.0f, 340.0f, 350.0f, false}, {60.0f, 340.0f, 350.5f, true},
    };
    w.FrameElapsed = 0.0; // the weapon stands where it is put
    for (const Case& c : cases) {
        SetUpHero();
        SetPosition(w.hero, 500.0f, c.heroY);
        Actor& elf = Thrower(kTexFireElf, 500.0f + c.ahead, c.y);
        FlyProjectile(elf);
        SCOPED_TRACE(::testing::Message() << c.ahead << " ahead at " << c.y << ", hero at " << c.heroY);
        EXPECT_EQ(w.hero.hitPoints, c.strikes ? 2 : 3);
        EXPECT_EQ(elf.projectileX, c.strikes ? 0.0f : 500.0f + c.ahead);
    }
    // A beaten hero is struck by nothing.
    SetUpHero();
    w.hero.hitPoints = 0;
    Actor& elf = Thrower(kTexFireElf, w.hero.x + 60.0f, 360.0f);
    FlyProjectile(elf);
    EXPECT_EQ(elf.projectileX, w.hero.x + 60.0f);
}

TEST_F(RemainsTest, AnArrowOrSpearThatStrikesStaysBrieflyWhereItHitABottleBurstsIntoTheSplat) {
    struct Case {
        TextureRow thrower;
        TextureRow left; // kTextureCount: nothing left, the splat plays
    };
    const Case cases[] = {{kTexFireElf, kTexArrow},
                          {kTexNoseGoblin, kTexSpear},
                          {kTexNoseGoblinShaman, kTexSpear},
                          {kTexSkeleton, kTextureCount}};
    w.FrameElapsed = 0.0;
    for (const Case& c : cases) {
        SetUpHero();
        ClearRemains();
        // Emptied for each thrower, so that a splat seen afterwards comes from this strike.
        ResetActor(w.critterSplat, -1);
        Actor& a = Thrower(c.thrower, w.hero.x + 60.0f, 360.0f);
        FlyProjectile(a);
        SCOPED_TRACE(c.thrower);
        EXPECT_EQ(w.hero.hitPoints, 2);
        EXPECT_TRUE(CurrentSequenceIs(w.hero, "Stunned"));
        EXPECT_EQ(a.projectileX, 0.0f) << "parked out of the way";
        EXPECT_EQ(a.projectileY, 0.0f);
        // The hero's heart takes the first slot.
        EXPECT_EQ(w.remains[0].texture, Tex(kTexHeart));
        if (c.left != kTextureCount) {
            // The heart was added first and holds slot 0, so the arrow or spear lands in slot 1.
            const RemainsSlot& r = w.remains[1];
            EXPECT_EQ(r.texture, Tex(c.left));
            EXPECT_EQ(r.x, w.hero.x + 60.0f);
            EXPECT_EQ(r.y, 360.0f);
            EXPECT_EQ(r.frame, 0);
            EXPECT_EQ(r.fastFade, 1);
            EXPECT_EQ(r.rises, 0);
            EXPECT_EQ(w.critterSplat.textureId, -1);
        } else {
            EXPECT_EQ(UsedSlots(), 1);
            EXPECT_EQ(w.critterSplat.textureId, Tex(kTexCritterDie));
            EXPECT_EQ(w.critterSplat.x, w.hero.x + 60.0f);
            EXPECT_EQ(w.critterSplat.y, 360.0f);
            EXPECT_TRUE(CurrentSequenceIs(w.critterSplat, "Idle"));
        }
    }
}

TEST_F(RemainsTest, AWeaponJumpedOverFliesOnUntilItIsSpentAndThenLiesIdle) {
    // At y 300 the hero is above the weapon's 360, outside the strike height, so it passes under
    // him.
    SetPosition(w.hero, 180.0f, 300.0f);
    Actor& a = Thrower(kTexNoseGoblin, 600.0f, 360.0f);
    int frames = 0;
    while (a.projectileX > -308.0f && frames < 100) {
        FlyProjectile(a);
        ++frames;
    }
    EXPECT_EQ(frames, 23); // 908 px at 40 px a frame
    EXPECT_EQ(w.hero.hitPoints, 3);
    const float spent = a.projectileX;
    // At 600 - 23 * 40 = -320 it is past the limit of -308, and a further call must not move it.
    FlyProjectile(a);
    EXPECT_EQ(a.projectileX, spent);
}

TEST_F(RemainsTest, TheWeaponIsDrawnAtTheViewXItIsGivenWithItsKindsPicture) {
    const std::pair<TextureRow, TextureRow> cases[] = {{kTexFireElf, kTexArrow},
                                                       {kTexNoseGoblin, kTexSpear},
                                                       {kTexNoseGoblinShaman, kTexSpear},
                                                       {kTexSkeleton, kTexBottle}};
    for (const auto& [thrower, picture] : cases) {
        host.clear();
        Thrower(thrower, 250.0f, 340.0f);
        DrawProjectile();
        const std::vector<HostCall> sprites = Calls(HostOp::DrawSprite);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].texture, Tex(picture));
        EXPECT_EQ(sprites[0].x, 250.0f);
        EXPECT_EQ(sprites[0].y, 340.0f);
        EXPECT_EQ(sprites[0].frame, 0);
        EXPECT_EQ(sprites[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(sprites[0].angle, 0.0f);
        EXPECT_EQ(sprites[0].scaleX, 1.0f);
        EXPECT_EQ(sprites[0].scaleY, 1.0f);
    }
    host.clear();
    Thrower(kTexFireElf, -308.0f, 340.0f);
    DrawProjectile();
    EXPECT_TRUE(Calls(HostOp::DrawSprite).empty());
}

TEST_F(RemainsTest, TheBottleTurnsThroughItsFourFramesFiveTimesASecondWhileItIsDrawn) {
    Actor& skeleton = Thrower(kTexSkeleton, 300.0f, 360.0f);
    LaunchProjectile(skeleton);
    // LaunchProjectile moves the weapon to the thrower, 2000 px ahead, so it is put back in view.
    skeleton.projectileX = 300.0f;
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        DrawProjectile();
    }
    for (const HostCall& c : Calls(HostOp::DrawSprite)) {
        frames.push_back(c.frame);
    }
    // The expected frames fit a clock that gains 0.1 s before the picture is chosen, with the
    // frame being the clock times 5, cut to a whole number, modulo 4: 0.1 s gives 0, 0.2 s gives
    // 1, 0.7 s gives 3, and 0.8 s gives 4, which wraps to 0.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
    // An arrow does not turn and keeps its clock.
    Actor& elf = Thrower(kTexFireElf, 300.0f, 360.0f);
    DrawProjectile();
    EXPECT_EQ(elf.projectileTime, 0.0);
}

// ---- Remains slots ---------------------------------------------------------------------------
TEST_F(RemainsTest, ASixthRemainsIsDroppedAndTheLowestFreeSlotIsFilledFirst) {
    // Slots 0 to 4 take the first five; the sixth, with x 500, must not overwrite any of them.
    for (int i = 0; i < 6; ++i) {
        AddRemains(100.0f * static_cast<float>(i), 300.0f, Tex(kTexHeart), i, false, false);
    }
    for (int i = 0; i < kRemainsSlots; ++i) {
        EXPECT_EQ(w.remains[i].x, 100.0f * static_cast<float>(i));
        EXPECT_EQ(w.remains[i].frame, i);
    }
    // Slot 3 is freed before slot 1, so taking the lowest differs from taking the one freed first.
    w.remains[3].texture = -1;
    w.remains[1].texture = -1;
    AddRemains(7.0f, 8.0f, Tex(kTexArrow), 0, true, false);
    EXPECT_EQ(w.remains[1].texture, Tex(kTexArrow));
    EXPECT_EQ(w.remains[1].x, 7.0f);
    EXPECT_EQ(w.remains[1].y, 8.0f);
    EXPECT_EQ(w.remains[1].alpha, 1.0f);
    EXPECT_EQ(w.remains[1].fastFade, 1);
    EXPECT_EQ(w.remains[3].texture, -1);
}

TEST_F(RemainsTest, SlowRemainsLastTwoSecondsFastOnesHalfASecond) {
    const std::pair<bool, int> cases[] = {{false, 16}, {true, 4}};
    // 0.125 is exact in binary, so sums over the frames carry no rounding: a slow slot loses 1/16
    // of its alpha a frame and is empty after 16, a fast one loses 1/4 and is empty after 4.
    w.FrameElapsed = 0.125;
    for (const auto& [fast, frames] : cases) {
        ClearRemains();
        AddRemains(0.0f, 300.0f, Tex(kTexArrow), 0, fast, false);
        for (int frame = 1; frame < frames; ++frame) {
            FadeRemains();
            ASSERT_NE(w.remains[0].texture, -1) << frame;
        }
        FadeRemains();
        EXPECT_EQ(w.remains[0].texture, -1) << (fast ? "fast" : "slow");
        EXPECT_EQ(w.remains[0].alpha, 0.0f);
        EXPECT_EQ(w.remains[0].y, 300.0f) << "only hearts rise";
    }
}

TEST_F(RemainsTest, ARisingHeartClimbs120PixelsInItsTwoSeconds) {
    w.FrameElapsed = 0.125;
    AddRemains(0.0f, 300.0f, Tex(kTexHeart), 0, false, true);
    for (int frame = 0; frame < 15; ++frame) {
        FadeRemains();
    }
    // 120 px in 2 s is 60 px/s, or 7.5 px a frame: 15 frames reach 187.5, and the sixteenth
    // reaches 180 and frees the slot.
    EXPECT_EQ(w.remains[0].y, 300.0f - 15.0f * 7.5f);
    FadeRemains();
    EXPECT_EQ(w.remains[0].y, 180.0f);
    EXPECT_EQ(w.remains[0].texture, -1);
}

TEST_F(RemainsTest, RemainsAreDrawnBeforeTheHeroAndAStruckBatFallsInFrontOfHim) {
    SetPosition(w.hero, 1000.0f, 395.0f);
    ResetActor(w.opponent, Tex(kTexBloodbat));
    // The opponent's speed when the remains are added becomes the bat's drift; the ghoul, added
    // beside the same opponent, gets 0.
    w.opponent.walkSpeed = 300.0f;
    AddRemains(1100.0f, 395.0f, Tex(kTexGhoul), 14, false, false);
    AddRemains(1200.0f, 361.0f, Tex(kTexBloodbat), 2, false, false);
    w.remains[0].alpha = 0.5f;
    EXPECT_EQ(w.remains[0].driftSpeed, 0.0f);
    EXPECT_EQ(w.remains[1].driftSpeed, 300.0f) << "the bat's body keeps its pace";

    DrawRemains();
    std::vector<HostCall> sprites = Calls(HostOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].texture, Tex(kTexGhoul));
    // The view puts the hero at 180, so world 1100 is drawn at 1100 + 180 - 1000 = 280.
    EXPECT_EQ(sprites[0].x, 280.0f);
    EXPECT_EQ(sprites[0].y, 395.0f);
    EXPECT_EQ(sprites[0].frame, 14);
    // Half alpha is 127.5 of 255, cut to 0x7F.
    EXPECT_EQ(sprites[0].colour, 0x7FFFFFFFu);

    host.clear();
    // Two frames show the fall gathering speed: 40 px/s then 80 px/s, so 4 px and then 8 px, to y
    // 373. The drift of 300 px/s takes 30 px a frame, 60 in all.
    DrawFallingRemains();
    DrawFallingRemains();
    sprites = Calls(HostOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1].texture, Tex(kTexBloodbat));
    EXPECT_FLOAT_EQ(w.remains[1].dropSpeed, 80.0f);
    EXPECT_FLOAT_EQ(sprites[1].x, 1200.0f - 60.0f + 180.0f - 1000.0f);
    EXPECT_FLOAT_EQ(sprites[1].y, 361.0f + 4.0f + 8.0f);
    EXPECT_EQ(sprites[1].frame, 2);
    EXPECT_EQ(sprites[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(w.remains[0].x, 1100.0f) << "other remains do not move";
}
