// The behaviour step: throwers standing off, the shaman's cooldown, sliding
// attacks, think delays, dashes, the boss's choice of attack, knock-back,
// shields, obstacles passing and being jumped, and falling stalactites.
#include <cmath>
#include <set>

#include "fixture.h"
#include "hero/hero.h"
#include "levels/levels.h"

namespace {
const char* const kAttackBat = "Media\\Attack_Bat.wav";
const char* const kImpact = "Media\\Impact_Stalactite.wav";

// Drives single actors through StepActor with the world otherwise emptied by Bare. Each test
// places an opponent, obstacle or stalactite relative to the hero, sets the timers that matter,
// steps it and reads the actor back. GameTest::SetUp has to run first, and host.clear comes after
// the set-up, so recorded sounds belong to the test itself.
class BehaviourTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        SetUpHero();
        host.clear();
        // A step is a tenth of a second unless a test says otherwise, so the distances below are a
        // tenth of a speed: 6 px a step is 60 px a second, 19 px is 190, and 18 px is 180.
        w.FrameElapsed = 0.1;
    }
    // One frame of the opponent as the world frame runs it.
    void Tick(Actor& a) {
        // The animation is advanced before the behaviour step, so StepActor decides on the
        // sequence and frame that this frame has reached.
        UpdateActor(a);
        StepActor(a);
    }
    bool Attacking(const Actor& a) const { return CurrentSequenceIs(a, "Attack"); }
    // Counts exact matches in what the host has recorded. Tests that reuse the host for several
    // cases call host.clear() between them, so that an earlier sound is not counted again.
    int Count(const std::string& sound) const {
        int n = 0;
        for (const std::string& s : Sounds()) {
            n += s == sound ? 1 : 0;
        }
        return n;
    }
};
} // namespace

// ---- Throwers ------------------------------------------------------------------------------
TEST_F(BehaviourTest, AThrowerThreeHundredAheadStandsAndThrowsAndThrowsAgainOnlyOnceItsWeaponHasPassed) {
    // SpawnKind takes a distance ahead of the hero, who stands at x 180 here, so 300 puts the elf
    // at the 480 checked below.
    Actor& elf = SpawnKind(Kind::FireElf, 300.0f);
    SetPosition(w.hero, w.hero.x, 300.0f); // in the air: the arrows pass under him
    w.FrameElapsed = 0.05;
    int attacks = 0;
    int throws = 0;
    bool wasAttacking = false;
    float lastX = elf.projectileX;
    // 120 frames of 0.05 s are 6 s. An arrow covers 17.5 px a frame and needs 26 frames for the
    // 450 px from 480 to below 30, which leaves ample time for a second throw.
    for (int frame = 0; frame < 120; ++frame) {
        Tick(elf);
        ASSERT_EQ(elf.x, 480.0f) << "it stands";
        // Only the frame in which the attack begins is counted, by comparing with the previous
        // frame; an attack lasting several frames would otherwise count many times.
        if (Attacking(elf) && !wasAttacking) {
            attacks += 1;
            if (attacks > 1) {
                EXPECT_LT(elf.projectileX, w.hero.x - 150.0f) << "the last arrow has gone by";
            }
        }
        // The arrow flies left, so its x falls from frame to frame. A rise can only mean that it
        // was put back in the thrower's hand, which makes it the sign of a new throw.
        if (elf.projectileX > lastX) {
            throws += 1;
            // Loosed from its hand, and on its way in the same frame.
            EXPECT_EQ(elf.projectileX, 480.0f - 350.0f * 0.05f);
            EXPECT_EQ(elf.projectileY, 360.0f);
        }
        lastX = elf.projectileX;
        wasAttacking = Attacking(elf);
    }
    EXPECT_GE(attacks, 2);
    EXPECT_GE(throws, 2);
    EXPECT_EQ(w.hero.hitPoints, 3);
}

TEST_F(BehaviourTest, TheFireElfSkeletonAndNoseGoblinWaitWhileTheirWeaponIsNearTheShamanDoesNot) {
    struct Case {
        Kind kind;
        float weaponAhead; // of the hero
        bool attacks;
    };
    // The wait ends strictly beyond 150 px behind the hero: at -150 the elf still holds back, at
    // -150.5 it attacks. The shaman attacks even with its weapon 100 px ahead of him, as its own
    // cooldown governs it.
    const Case cases[] = {
        {Kind::FireElf, -150.0f, false},        {Kind::FireElf, -150.5f, true},     {Kind::Skeleton, 100.0f, false},
        {Kind::Skeleton, -200.0f, true},        {Kind::NoseGoblin, -149.0f, false}, {Kind::NoseGoblin, -151.0f, true},
        {Kind::NoseGoblinShaman, 100.0f, true},
    };
    w.FrameElapsed = 0.0; // the weapon stays where it is put
    for (const Case& c : cases) {
        Actor& a = SpawnKind(c.kind, 300.0f);
        // Both timers are cleared so that the weapon's position is the one thing left that can
        // hold the attack back.
        a.spellCooldown = 0.0;
        a.thinkDelay = 0.0;
        a.projectileX = w.hero.x + c.weaponAhead;
        StepActor(a);
        EXPECT_EQ(Attacking(a), c.attacks) << static_cast<int>(c.kind) << " " << c.weaponAhead;
        EXPECT_EQ(a.x, w.hero.x + 300.0f);
    }
}

TEST_F(BehaviourTest, TheShamanWalksOnToItsMeleeReachWhileItsCooldownRuns) {
    struct Case {
        double cooldown;
        float moved;
        double left;
    };
    // With 2 s left it walks 19 px and the cooldown drops by the frame time narrowed to float,
    // hence double(0.1f). With 0.05 s left the cooldown runs out inside the step: it stops at 0
    // instead of going negative, and the shaman already stands still.
    const Case cases[] = {{2.0, 19.0f, 2.0 - double(0.1f)}, {0.05, 0.0f, 0.0}, {0.0, 0.0f, 0.0}};
    for (const Case& c : cases) {
        Actor& shaman = SpawnKind(Kind::NoseGoblinShaman, 300.0f);
        shaman.spellCooldown = c.cooldown;
        shaman.thinkDelay = 5.0;
        StepActor(shaman);
        EXPECT_FLOAT_EQ(w.hero.x + 300.0f - shaman.x, c.moved) << c.cooldown;
        EXPECT_DOUBLE_EQ(shaman.spellCooldown, c.left);
    }
    // Cooling down, it comes on until its 150 px reach and stands there.
    Actor& shaman = SpawnKind(Kind::NoseGoblinShaman, 300.0f);
    shaman.spellCooldown = 100.0;
    // Steps of 19 px take it from 300 to 167 after seven and to 148 after eight, the first
    // distance within 150. The remaining twelve steps prove that it stays there, so the final
    // distance lies less than one step inside its reach.
    for (int i = 0; i < 20; ++i) {
        StepActor(shaman);
    }
    EXPECT_LE(shaman.x - w.hero.x, 150.0f);
    EXPECT_GT(shaman.x - w.hero.x, 150.0f - 19.0f);
}

// ---- Fighters ------------------------------------------------------------------------------
TEST_F(BehaviourTest, AFighterOutOfReachFinishesItsAttackSlidingOnButTheShamanHoldsStill) {
    // Both stand at 400, out of reach, with the attack already playing. The shaman's running
    // cooldown would normally make it walk 19 px, so a slide of 0 shows that the attack itself
    // holds it.
    const std::pair<Kind, float> cases[] = {{Kind::Gobbler, 6.0f}, {Kind::NoseGoblinShaman, 0.0f}};
    for (const auto& [kind, slide] : cases) {
        Actor& a = SpawnKind(kind, 400.0f);
        a.spellCooldown = 2.0;
        PlaySequenceNamed(a, "Attack");
        StepActor(a);
        EXPECT_TRUE(Attacking(a)) << "the attack is not cut off";
        EXPECT_FLOAT_EQ(w.hero.x + 400.0f - a.x, slide);
    }
}

TEST_F(BehaviourTest, InReachAFighterWaitsOutItsThinkDelayThenAttacksAndDrawsANewDelay) {
    Actor& gobbler = SpawnKind(Kind::Gobbler, 100.0f);
    // The delay goes 0.25, 0.15, 0.05 and runs out in the third step, which starts the attack. The
    // new delay is drawn in that same step, so it can be read straight afterwards.
    gobbler.thinkDelay = 0.25;
    StepActor(gobbler);
    StepActor(gobbler);
    EXPECT_FALSE(Attacking(gobbler));
    EXPECT_NEAR(gobbler.thinkDelay, 0.05, 1e-6);
    StepActor(gobbler);
    EXPECT_TRUE(Attacking(gobbler));
    const double next = gobbler.thinkDelay;
    // The bounds are float constants widened to double. Comparing with plain 0.08 or 0.9 could
    // reject a value drawn exactly at an end of the range.
    EXPECT_GE(next, double(0.08f));
    EXPECT_LE(next, double(0.9f));
    // While the attack plays the delay stands still.
    StepActor(gobbler);
    EXPECT_EQ(gobbler.thinkDelay, next);
    EXPECT_EQ(gobbler.x, w.hero.x + 100.0f);
}

TEST_F(BehaviourTest, AnOpponentFacingABeatenHeroDoesNothing) {
    w.hero.hitPoints = 0;
    Actor& near = SpawnKind(Kind::Gobbler, 100.0f);
    // A delay of 0 would start an attack at once against a standing hero, and 500 px away the
    // gobbler would walk. Neither happening shows that the hero's hit points are looked at before
    // both.
    near.thinkDelay = 0.0;
    StepActor(near);
    EXPECT_FALSE(Attacking(near));
    EXPECT_EQ(near.thinkDelay, 0.0);
    SetPosition(near, w.hero.x + 500.0f, near.y);
    StepActor(near);
    EXPECT_EQ(near.x, w.hero.x + 500.0f);
}

// ---- Dashes --------------------------------------------------------------------------------
TEST_F(BehaviourTest, AGhoulRushesAtFivePaceForAWhileAfterHalfASecondAndEndsItsDashInReach) {
    Actor& ghoul = SpawnKind(Kind::Ghoul, 2000.0f);
    // An eighth of a second is exact in binary, so four steps make exactly 0.5 s and the walked
    // distances can be compared without a tolerance. The dash needs more than half a second of
    // approach and thus starts on the fifth step.
    w.FrameElapsed = 0.125;
    float x = ghoul.x;
    for (int step = 1; step <= 4; ++step) {
        StepActor(ghoul);
        EXPECT_EQ(x - ghoul.x, 70.0f * 0.125f) << step;
        x = ghoul.x;
    }
    StepActor(ghoul); // 0.625 s of approach: past the first half second
    EXPECT_EQ(x - ghoul.x, 350.0f * 0.125f);
    // A dash changes two things together, the walking speed from 70 to 350 and the walk's frame
    // duration from 0.2 to 0.05. Both must be put back when it ends, as checked further down, or
    // the ghoul would keep rushing or keep its hurried legs.
    EXPECT_EQ(ghoul.walkSpeed, 350.0f);
    EXPECT_EQ(ghoul.sequences[0].frameDuration, 0.05);
    EXPECT_GE(ghoul.dashTime, 0.2 - 1e-9);
    EXPECT_LE(ghoul.dashTime, 0.8 + 1e-9);
    EXPECT_GE(ghoul.dashInterval, 0.2 - 1e-9);
    EXPECT_LE(ghoul.dashInterval, 1.2 + 1e-9);
    EXPECT_EQ(ghoul.dashClock, 0.0);

    w.FrameElapsed = 0.1;
    while (ghoul.dashTime > 0.0) {
        StepActor(ghoul);
    }
    EXPECT_EQ(ghoul.walkSpeed, 70.0f);
    EXPECT_EQ(ghoul.sequences[0].frameDuration, 0.2);

    // Caught mid-dash by its reach, it stops dashing at once.
    ghoul.dashClock = 10.0;
    StepActor(ghoul);
    ASSERT_GT(ghoul.dashTime, 0.0);
    // In reach the dash is cut off whatever time it has left, and the clock restarts. The interval
    // drawn here is at most 0.6 s, against up to 1.2 s when a dash begins. The 5 s think delay
    // keeps an attack from starting in this step.
    SetPosition(ghoul, w.hero.x + 100.0f, ghoul.y);
    ghoul.thinkDelay = 5.0;
    StepActor(ghoul);
    EXPECT_EQ(ghoul.dashTime, 0.0);
    EXPECT_EQ(ghoul.dashClock, 0.0);
    EXPECT_EQ(ghoul.sequences[0].frameDuration, 0.2);
    EXPECT_GE(ghoul.dashInterval, 0.2 - 1e-9);
    EXPECT_LE(ghoul.dashInterval, 0.6 + 1e-9);
}

TEST_F(BehaviourTest, EachDasherDashesForItsOwnSpanInTenthsOfASecond) {
    struct Case {
        Kind kind;
        int fewest, most; // tenths
    };
    const Case cases[] = {{Kind::Boss, 4, 10}, {Kind::Snake, 6, 15}, {Kind::Ghoul, 2, 8}};
    for (const Case& c : cases) {
        Actor& a = SpawnKind(c.kind, 2000.0f);
        std::set<int> tenths;
        // Three hundred fixed seeds give a repeatable sample large enough to reach both ends of
        // the widest span, the snake's ten values.
        for (std::uint32_t seed = 0; seed < 300; ++seed) {
            SeedRandom(seed);
            SetPosition(a, w.hero.x + 2000.0f, a.y);
            a.dashTime = 0.0;
            // The clock is set level with the interval, so the time added by the next step carries
            // it past and starts a dash. The position is restored beforehand because the previous
            // dash moved the actor.
            a.dashClock = a.dashInterval;
            StepActor(a);
            // Rounding to whole tenths removes floating-point noise, so that equal spans fall
            // together in the set.
            tenths.insert(static_cast<int>(std::lround(a.dashTime * 10.0)));
        }
        // The set is ordered, so its first and last entries are the shortest and longest dash. The
        // size check then rules out gaps: for the boss, 4 to 10 must give 7 different values.
        EXPECT_EQ(*tenths.begin(), c.fewest) << static_cast<int>(c.kind);
        EXPECT_EQ(*tenths.rbegin(), c.most) << static_cast<int>(c.kind);
        EXPECT_EQ(static_cast<int>(tenths.size()), c.most - c.fewest + 1);
    }
}

TEST_F(BehaviourTest, TheBossesWalkSlowsToTwoTenthsAtHisFirstStepInReach) {
    Actor& boss = SpawnKind(Kind::Boss, 60.0f);
    const std::int32_t walk = FindSequence(boss, "Walk Forward");
    EXPECT_EQ(boss.sequences[walk].frameDuration, 0.15);
    // A long think delay keeps him from attacking, so the changed frame duration comes from
    // stepping in reach and not from an attack.
    boss.thinkDelay = 5.0;
    StepActor(boss);
    EXPECT_EQ(boss.sequences[walk].frameDuration, 0.2);
}

TEST_F(BehaviourTest, TheBossAttacksMediumOnAnEvenDrawElseLowOnASecondEvenDrawElseHigh) {
    std::set<std::string> chosen;
    // The test repeats the draws StepActor is expected to make, in the same order, then seeds
    // again and lets the boss make them. SeedRandom follows SpawnKind so that draws made while
    // spawning cannot shift the sequence. Adding, dropping or reordering a draw in the boss's step
    // breaks the match.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Actor& boss = SpawnKind(Kind::Boss, 60.0f);
        boss.thinkDelay = 0.0;
        SeedRandom(seed);
        Random(); // the dash interval, drawn at every step in reach
        Random(); // the next think delay
        const char* expected = "Attack Medium";
        // The second draw is made only if the first is odd: even gives Medium, odd then even gives
        // Low, odd then odd gives High.
        if (Random() % 2 != 0) {
            expected = Random() % 2 == 0 ? "Attack Low" : "Attack High";
        }
        SeedRandom(seed);
        StepActor(boss);
        ASSERT_TRUE(CurrentSequenceIs(boss, expected)) << seed;
        chosen.insert(expected);
    }
    EXPECT_EQ(chosen.size(), 3u);
}

// ---- Knock-back ----------------------------------------------------------------------------
TEST_F(BehaviourTest, APushDiesAwayAt450PerSecondCarryingTheTargetItsDistance) {
    struct Case {
        float speed;
        float distance;
    };
    // The distance is the speed squared over twice 450: 300 gives 90000 / 900 = 100, 450 gives
    // 225, and 50 gives about 2.8, listed as 3. The tolerance below takes up that rounding and the
    // frame-by-frame stepping.
    const Case cases[] = {{300.0f, 100.0f}, {450.0f, 225.0f}, {50.0f, 3.0f}, {-300.0f, -100.0f}};
    w.FrameElapsed = 1.0 / 60.0;
    w.hero.hitPoints = 0; // nothing but the push moves the target
    for (const Case& c : cases) {
        Actor& a = SpawnKind(Kind::Gobbler, 1000.0f);
        const float start = a.x;
        a.knockbackSpeed = c.speed;
        int frames = 0;
        // The loop relies on the push ending at exactly 0 and not swinging past it. At 300 px a
        // second that takes about 40 frames; the cap of 1000 turns a push that does not settle
        // into a failure instead of a hang.
        while (a.knockbackSpeed != 0.0f && frames < 1000) {
            StepActor(a);
            ++frames;
        }
        EXPECT_NEAR(a.x - start, c.distance, std::fabs(c.distance) * 0.05f + 0.5f) << c.speed;
        EXPECT_LT(frames, 1000);
    }
}

TEST_F(BehaviourTest, ThePushedHeroStopsAt180OthersHaveNoSuchBound) {
    // The push would take him 30 px, from 200 to 170, but he is held at 180. Its speed still
    // decays by 45, to -255, so meeting the bound does not cancel the push.
    SetPosition(w.hero, 200.0f, 395.0f);
    w.hero.knockbackSpeed = -300.0f;
    StepActor(w.hero);
    EXPECT_EQ(w.hero.x, 180.0f);
    EXPECT_EQ(w.hero.knockbackSpeed, -255.0f);

    // SpawnKind adds the hero's x, which the step above left at 180, hence the subtraction. From
    // 20 the gobbler moves the full 30 px to -10.
    Actor& a = SpawnKind(Kind::Gobbler, 20.0f - 180.0f); // at world x 20
    a.knockbackSpeed = -300.0f;
    StepActor(a);
    EXPECT_FLOAT_EQ(a.x, -10.0f);
}

TEST_F(BehaviourTest, WhilePushedAFighterNeitherWalksNorThinks) {
    Actor& a = SpawnKind(Kind::Gobbler, 100.0f);
    a.thinkDelay = 0.0;
    // In reach and with its delay at 0 it would attack at once, so the push has to be handled
    // before thinking. It moves 30 px, from 100 to 130 ahead.
    a.knockbackSpeed = 300.0f;
    StepActor(a);
    EXPECT_FLOAT_EQ(a.x, w.hero.x + 130.0f);
    EXPECT_FALSE(Attacking(a));
    EXPECT_EQ(a.thinkDelay, 0.0);
}

// ---- Shields -------------------------------------------------------------------------------
TEST_F(BehaviourTest, AShieldedGobblerShiftsItsShieldEveryHalfToTwoAndAHalfSeconds) {
    Actor& a = SpawnKind(Kind::GobblerShieldLow, 2000.0f);
    StepActor(a);
    ASSERT_EQ(KindOf(a), Kind::GobblerShieldHigh);
    for (int swap = 0; swap < 10; ++swap) {
        const Kind before = KindOf(a);
        int steps = 0;
        while (KindOf(a) == before && steps < 100) {
            StepActor(a);
            ++steps;
        }
        // Half a second is 5 steps of 0.1 s and two and a half are 25; one more is allowed because
        // repeated subtraction of 0.1 can leave a tiny remainder.
        EXPECT_GE(steps, 5);
        EXPECT_LE(steps, 26);
        EXPECT_TRUE(IsShieldedGobbler(KindOf(a)));
        EXPECT_NE(KindOf(a), before);
    }
}

// ---- Obstacles -----------------------------------------------------------------------------
TEST_F(BehaviourTest, AJumpClearsALowBatAndABarrelButNeverTheHighBat) {
    struct Case {
        Kind kind;
        float y;
        std::int32_t mask;
        float heroY;
        bool struck;
    };
    // The cases come in pairs half a pixel apart. The hero is struck while no more than 22 px
    // above a bat's y, 390 to 368 or 308 to 286, and no more than 42 px above a barrel's, 400 to
    // 358.
    const Case cases[] = {
        {Kind::Bloodbat, 390.0f, kHeightLow, 395.0f, true},
        {Kind::Bloodbat, 390.0f, kHeightLow, 368.0f, true},
        {Kind::Bloodbat, 390.0f, kHeightLow, 367.5f, false},
        {Kind::Barrel, 400.0f, 0, 358.0f, true},
        {Kind::Barrel, 400.0f, 0, 357.5f, false},
        {Kind::Bloodbat, 308.0f, kHeightHigh, 310.0f, true},
        {Kind::Bloodbat, 308.0f, kHeightHigh, 286.0f, true},
        {Kind::Bloodbat, 308.0f, kHeightHigh, 285.5f, false},
    };
    for (const Case& c : cases) {
        ResetActor(w.opponent, -1);
        w.hero.hitPoints = 3;
        SetPosition(w.hero, 180.0f, c.heroY);
        Actor& a = SpawnKind(c.kind, 40.0f);
        // With no copies there is one obstacle to meet, so the outcome depends on its own position
        // alone.
        a.copyCount = 0;
        SetPosition(a, a.x, c.y);
        StepActor(a);
        // The second step brings the obstacle over him again while it is still close; the hit
        // points must not drop twice.
        StepActor(a);
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " at " << c.y << ", hero at " << c.heroY);
        EXPECT_EQ(w.hero.hitPoints, c.struck ? 2 : 3) << "an obstacle strikes once";
        EXPECT_EQ(a.obstacleStruck, c.struck ? 1 : 0);
        EXPECT_EQ(Count(kAttackBat), c.struck && c.kind == Kind::Bloodbat ? 1 : 0);
    }
}

TEST_F(BehaviourTest, ABarrelGroupIsRetiredWithItsPointsOnlyOnceItsLastCopyIsFarBehind) {
    struct Case {
        std::int32_t copies, gap1, gap2;
        float keptAt, retiredAt; // world x of the first barrel
    };
    // With the hero at 180 the group leaves once x + 2 x (gaps) < 30.
    const Case cases[] = {{0, 0, 0, 30.0f, 29.5f}, {1, 60, 0, -90.0f, -90.5f}, {2, 60, 200, -490.0f, -490.5f}};
    // With no time passing the group stays where it is put, and the half pixel between the two
    // positions decides. For two copies, -490 + 2 x 260 is 30, not yet below the limit, while
    // -490.5 is.
    w.FrameElapsed = 0.0;
    for (const Case& c : cases) {
        SetScore(0);
        Actor& barrel = SpawnKind(Kind::Barrel, 0.0f);
        barrel.copyCount = c.copies;
        barrel.copyGap1 = c.gap1;
        barrel.copyGap2 = c.gap2;
        barrel.obstacleStruck = 1;
        SetPosition(barrel, c.keptAt, barrel.y);
        StepActor(barrel);
        EXPECT_EQ(KindOf(barrel), Kind::Barrel) << c.copies;
        EXPECT_EQ(GetScore(), 0);
        const std::int32_t count = w.opponentsThisLevel;
        SetPosition(barrel, c.retiredAt, barrel.y);
        StepActor(barrel);
        EXPECT_EQ(GetScore(), 5) << c.copies;
        EXPECT_NE(w.opponent.textureId, -1) << "the next one comes";
        EXPECT_EQ(w.opponentsThisLevel, count + 1);
    }
}

TEST_F(BehaviourTest, ABarrelGroupStrikesWithItsLastBarrelOnceTheFirstHasRolledPast) {
    Actor& barrel = SpawnKind(Kind::Barrel, 0.0f);
    barrel.copyCount = 2;
    barrel.copyGap1 = 60;
    barrel.copyGap2 = 200;
    w.FrameElapsed = 0.0;
    // For striking, the last barrel lies at the plain sum of the gaps: -250 + 60 + 200 = +10. The
    // first one is already 250 px behind, but the group stays in play because its retirement
    // counts the gaps twice.
    SetPosition(barrel, w.hero.x - 250.0f, barrel.y); // the last barrel is 10 px ahead of him
    StepActor(barrel);
    EXPECT_EQ(w.hero.hitPoints, 2);
    EXPECT_EQ(barrel.obstacleStruck, 1);
}

TEST_F(BehaviourTest, APassingObstacleStillScoresAndCallsTheNextOneWhenTheHeroIsBeaten) {
    Actor& bat = SpawnKind(Kind::Bloodbat, -149.0f);
    w.hero.hitPoints = 0;
    SetScore(40);
    StepActor(bat); // 18 px further: past hero x - 150
    EXPECT_EQ(GetScore(), 50);
    EXPECT_NE(w.opponent.textureId, -1);

    // After the level's final opponent, nothing more comes.
    w.hero.hitPoints = 3;
    Actor& last = SpawnKind(Kind::Bloodbat, -149.0f);
    // This flag alone stops a successor from being called; the points for the passed obstacle are
    // still given, 50 to 60.
    w.finalOpponentCalled = 1;
    StepActor(last);
    EXPECT_EQ(GetScore(), 60);
    EXPECT_EQ(w.opponent.textureId, -1);
}

TEST_F(BehaviourTest, AnObstacleGoesBackToItsFlightWhenAnythingElsePlays) {
    Actor& bat = SpawnKind(Kind::Bloodbat, 500.0f);
    // The flight is restored and the bat moves its 18 px in the same step, so no frame is lost to
    // the wrong sequence.
    PlaySequenceNamed(bat, "Die");
    StepActor(bat);
    EXPECT_TRUE(CurrentSequenceIs(bat, "Walk Forward"));
    EXPECT_FLOAT_EQ(w.hero.x + 500.0f - bat.x, 18.0f);
}

// ---- Falling -------------------------------------------------------------------------------
TEST_F(BehaviourTest, AStalactiteLandingFiftyAheadOfTheStandingHeroCrushesHimEightyDoesNot) {
    struct Case {
        float ahead;
        float heroY;
        bool hurts;
    };
    // The hit range runs from 14 to 71 px ahead, both ends included, and half a pixel outside
    // either end misses. For height, a hero at 370 escapes and one at 370.5 is hit.
    const Case cases[] = {{50.0f, 395.0f, true},  {80.0f, 395.0f, false}, {14.0f, 395.0f, true},
                          {71.0f, 395.0f, true},  {13.5f, 395.0f, false}, {71.5f, 395.0f, false},
                          {50.0f, 370.0f, false}, {50.0f, 370.5f, true}};
    SetUpStalactites();
    Actor& s = w.stalactites[0];
    for (const Case& c : cases) {
        w.hero.hitPoints = 3;
        SetPosition(w.hero, 1000.0f, c.heroY);
        // Falling 100 x 0.1 = 10 px from 325 would give 335; the stalactite is set back to the
        // floor at 331, where it stops and shatters.
        SetPosition(s, 1000.0f + c.ahead, 325.0f);
        s.fallSpeed = 100.0f;
        host.clear();
        StepActor(s);
        SCOPED_TRACE(::testing::Message() << c.ahead << " ahead, hero at " << c.heroY);
        EXPECT_EQ(s.y, 331.0f);
        EXPECT_EQ(s.fallSpeed, 0.0f);
        EXPECT_TRUE(CurrentSequenceIs(s, "Impact"));
        EXPECT_EQ(w.hero.hitPoints, c.hurts ? 2 : 3);
        EXPECT_EQ(w.critterSplat.textureId != -1, c.hurts);
        EXPECT_EQ(Count(kImpact), 1);
        // The splat outlives the step, so it must be cleared here, or the next case that misses
        // would still find one.
        ResetActor(w.critterSplat, -1);
    }
}

TEST_F(BehaviourTest, AStalactiteFallsFasterEveryFrameAndSoundsOnlyWhereItCanBeSeen) {
    SetUpStalactites();
    Actor& s = w.stalactites[0];
    SetPosition(s, 1300.0f, 64.0f);
    s.fallSpeed = 0.1f;
    StepActor(s);
    // The step moves by the old speed first, 0.1 x 0.1 px, and then adds 20 to the speed, an
    // acceleration of 200 px per second squared.
    EXPECT_FLOAT_EQ(s.y, 64.0f + 0.1f * 0.1f);
    EXPECT_FLOAT_EQ(s.fallSpeed, 0.1f + 20.0f);

    const std::pair<float, bool> cases[] = {{-116.0f, false}, {-115.5f, true}, {493.5f, true}, {494.0f, false}};
    for (const auto& [offset, heard] : cases) {
        host.clear();
        // From 330 a speed of 50 carries it 5 px, past the floor, so every case lands in one step
        // and only the horizontal offset decides whether it is heard.
        SetPosition(s, w.hero.x + offset, 330.0f);
        s.fallSpeed = 50.0f;
        StepActor(s);
        EXPECT_EQ(Count(kImpact), heard ? 1 : 0) << offset;
    }
}

TEST_F(BehaviourTest, AStalactiteCrushesAnOpponentUnderItAndMalvekOnlyUnderHisBody) {
    struct Case {
        Kind kind;
        float offset; // from the opponent's x
        bool crushed;
    };
    // A ghoul is crushed from 0 to 80 px right of its x, ends included. The boss has a narrower
    // strip further right, 84 to 122, so 40 px, which would kill a ghoul, leaves him unhurt.
    const Case cases[] = {{Kind::Ghoul, 0.0f, true},   {Kind::Ghoul, 80.0f, true}, {Kind::Ghoul, -0.5f, false},
                          {Kind::Ghoul, 80.5f, false}, {Kind::Boss, 84.0f, true},  {Kind::Boss, 122.0f, true},
                          {Kind::Boss, 83.5f, false},  {Kind::Boss, 40.0f, false}, {Kind::Boss, 122.5f, false}};
    SetUpStalactites();
    Actor& s = w.stalactites[0];
    for (const Case& c : cases) {
        Actor& a = SpawnKind(c.kind, 600.0f);
        const std::int32_t hp = a.hitPoints;
        SetPosition(s, a.x + c.offset, 330.0f);
        s.fallSpeed = 50.0f;
        StepActor(s);
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " +" << c.offset);
        EXPECT_EQ(a.hitPoints, c.crushed ? 0 : hp);
        EXPECT_EQ(CurrentSequenceIs(a, "Die"), c.crushed);
    }
}
