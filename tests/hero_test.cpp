// The hero: set-up, keys, the frame step, walking, the end zone and marks,
// the boss engagement and the frozen hero.
#include <cmath>
#include <limits>

#include "fixture.h"
#include "hero/hero.h"
#include "levels/levels.h"

namespace {
// These tests drive the hero through key messages and UpdateHero, then check his place, sequence
// and jump along with the world fields he changes. Keys set a walk direction or start an attack or
// jump; the update cuts the time step, moves him within his bounds and sets off the events near a
// level's end. Set-up loads the textures first, then builds the hero and empties the recording, so
// sounds found later come from the test itself. Most steps last 0.1 s, which at 130 px/s moves him
// 13 px.
class HeroTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        SetUpHero();
        // Two files share one alias, so a jump may play either; the jump test therefore compares
        // just the common start of the path.
        for (const char* path : {"Media\\Jump_Tobrin_01.wav", "Media\\Jump_Tobrin_02.wav"}) {
            AddSoundAlias("Jump_Tobrin", path);
        }
        host.clear();
    }
    void Press(std::uint32_t key) { HandleKey(kMessageKeyDown, key); }
    void Release(std::uint32_t key) { HandleKey(kMessageKeyUp, key); }
    // Base class members are built first, so w already refers to the world when this reference is
    // bound.
    Actor& hero = w.hero;
};
} // namespace

// The slot numbers matter: other tests here name a sequence by its index, such as 3 for the high
// attack or 7 for the stun.
TEST_F(HeroTest, SetUpDefinesEightSequencesInSlotOrderWithThreeAttacks) {
    const char* names[] = {"Idle",       "Walk Forward",  "Walk Backward", "Attack High",
                           "Attack Low", "Attack Medium", "Die",           "Stunned"};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_STREQ(hero.sequences[slot].name, names[slot]);
    }
    // A first frame of -1 marks a slot without a sequence.
    EXPECT_EQ(hero.sequences[8].frames[0], -1);
    struct Attack {
        int slot, mask;
    };
    for (const Attack a : {Attack{3, 4}, Attack{4, 1}, Attack{5, 2}}) {
        EXPECT_EQ(hero.sequences[a.slot].hasHitFrame, 1);
        EXPECT_EQ(hero.sequences[a.slot].hitFrame, 2);
        EXPECT_EQ(hero.sequences[a.slot].attackMask, a.mask);
    }
    EXPECT_EQ(hero.sequences[6].hasHitFrame, 0);
    EXPECT_EQ(hero.sequences[7].frames[3], 33);
    // The three attack bits 4, 1 and 2 add up to 7, so he can be hit at all three heights.
    EXPECT_EQ(hero.vulnerableMask, 7);
    EXPECT_EQ(hero.hitPoints, 3);
    EXPECT_EQ(hero.maxHitPoints, 3);
    EXPECT_EQ(hero.currentSequence, 0);
    EXPECT_EQ(hero.x, 180.0f);
    EXPECT_EQ(hero.y, 395.0f);
}

TEST_F(HeroTest, TheFrameStepIsCutToATenthAndTinyStepsMoveNothing) {
    Press(kKeyRight);
    UpdateHero(0.3);
    // The cut step is also stored for the rest of the frame: 0.3 becomes 0.1, and he walks 13 px
    // instead of 39.
    EXPECT_EQ(w.FrameElapsed, 0.1);
    EXPECT_EQ(hero.x, 193.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(w.playTime), 0.1f);
    UpdateHero(0.0001);
    // A tiny step is stored as it is, but neither his place nor the play time moves.
    EXPECT_EQ(w.FrameElapsed, 0.0001);
    EXPECT_EQ(hero.x, 193.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(w.playTime), 0.1f);
}

TEST_F(HeroTest, AFaultyClockCountsAsNoTimeAndAnEndlessOneAsTheLongestStep) {
    Press(kKeyRight);
    // NaN fails every ordered comparison, so a plain "less than zero" check would let it through;
    // it has to end as 0 like the negative values.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity(), -0.5, -1e300};
    for (const double e : bad) {
        UpdateHero(e);
        EXPECT_EQ(w.FrameElapsed, 0.0) << e;
        EXPECT_EQ(hero.x, 180.0f);
        EXPECT_EQ(w.playTime, 0.0);
    }
    for (const double e : {1e300, std::numeric_limits<double>::infinity()}) {
        UpdateHero(e);
        EXPECT_EQ(w.FrameElapsed, 0.1) << e;
    }
    EXPECT_EQ(hero.x, 180.0f + 2 * 13.0f) << "two steps of 0.1 s at 130 px/s";
}

TEST_F(HeroTest, TheLeftBoundIs180) {
    Press(kKeyLeft);
    // At the bound the key is refused outright, so he does not walk on the spot.
    EXPECT_EQ(hero.walkDirection, 0);
    hero.x = 185.0f;
    Press(kKeyLeft);
    EXPECT_EQ(hero.walkDirection, -1);
    UpdateHero(0.1);
    // From 185 the step is held at 180 instead of passing it.
    EXPECT_EQ(hero.x, 180.0f);
    EXPECT_EQ(hero.currentSequence, 2);
    Release(kKeyRight); // not the current direction: nothing
    EXPECT_EQ(hero.walkDirection, -1);
    Release(kKeyLeft);
    EXPECT_EQ(hero.walkDirection, 0);
    UpdateHero(0.1);
    EXPECT_EQ(hero.currentSequence, 0);
}

TEST_F(HeroTest, AnAttackFromAWalkKeepsHimMovingAndTheWalkResumesAfterIt) {
    Press(kKeyRight);
    UpdateHero(0.05);
    EXPECT_EQ(hero.currentSequence, 1);
    host.clear();
    Press(kKeyA);
    EXPECT_EQ(hero.currentSequence, 3);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Media\\Attack_Tobrin.wav"});
    const float before = hero.x;
    UpdateHero(0.05);
    EXPECT_GT(hero.x, before);
    EXPECT_EQ(hero.currentSequence, 3);
    Press(kKeyS); // dropped, not queued
    EXPECT_EQ(hero.currentSequence, 3);
    // Stepping the animation alone, without UpdateHero, lets the attack run out into Idle before
    // the held key can start the walk again.
    w.FrameElapsed = 0.125;
    for (int i = 0; i < 4; ++i) {
        UpdateActor(hero);
    }
    EXPECT_EQ(hero.currentSequence, 0);
    UpdateHero(0.05);
    EXPECT_EQ(hero.currentSequence, 1);
}

TEST_F(HeroTest, AttackKeysPlayHighMediumLow) {
    struct Case {
        std::uint32_t key;
        int slot;
    };
    for (const Case c : {Case{kKeyA, 3}, Case{kKeyS, 5}, Case{kKeyD, 4}}) {
        // Back to Idle between keys, since an attack key pressed during an attack is dropped.
        PlaySequence(hero, 0);
        Press(c.key);
        EXPECT_EQ(hero.currentSequence, c.slot);
    }
    // With no sequence playing the key must leave the -1 alone.
    hero.currentSequence = -1;
    Press(kKeyA);
    EXPECT_EQ(hero.currentSequence, -1);
}

TEST_F(HeroTest, AnOpponentInReachBlocksTheWalkAndTheEndZone) {
    ResetActor(w.opponent, Tex(kTexGhoul));
    w.opponent.reach = 130.0f;
    w.opponent.hitPoints = 4;
    SetPosition(w.opponent, 300.0f, 395.0f); // 120 px ahead
    // With 16 opponents called the end zone is ready to trigger, so here it is just the blocked
    // walk that holds it back; the first free step sets endReached.
    w.opponentsThisLevel = 16;
    Press(kKeyRight);
    UpdateHero(0.1);
    EXPECT_EQ(hero.x, 180.0f);
    EXPECT_EQ(w.endReached, 0);
    EXPECT_EQ(hero.currentSequence, 0); // his sequence is left alone
    w.opponent.hitPoints = 0;           // a dying opponent no longer blocks
    UpdateHero(0.1);
    EXPECT_EQ(hero.x, 193.0f);
    EXPECT_EQ(w.endReached, 1);
}

TEST_F(HeroTest, ObstaclesDoNotBlockTheWalk) {
    for (const TextureRow row : {kTexBloodbat, kTexBarrel}) {
        hero.x = 180.0f;
        ResetActor(w.opponent, Tex(row));
        w.opponent.isObstacle = 1;
        // At 20 px he is much closer than the 120 px that stopped him before a ghoul, yet he makes
        // the full step.
        SetPosition(w.opponent, 200.0f, 390.0f);
        Press(kKeyRight);
        UpdateHero(0.1);
        EXPECT_EQ(hero.x, 193.0f);
    }
}

TEST_F(HeroTest, TheBeachEndMarkIsSetOnceAndHoldsHimBack) {
    w.level = 3;
    hero.x = 4999.5f;
    Press(kKeyRight);
    UpdateHero(0.1);
    EXPECT_EQ(w.endReached, 1);
    EXPECT_EQ(w.beachEndX, 5012.5f + 1800.0f);
    // 200 steps could cover 2600 px, while the stop is 1350 px away, so he surely reaches it and
    // pushes against it.
    for (int i = 0; i < 200; ++i) {
        UpdateHero(0.1);
    }
    EXPECT_EQ(hero.x, w.beachEndX - 450.0f);
}

TEST_F(HeroTest, TheCaveEndMarkTruncatesTheHerosXAndPlacesIsoleneAndTheFigure) {
    w.level = 4;
    SetUpIsolene();
    SetUpBossFigure();
    hero.x = 4999.75f;
    Press(kKeyRight);
    UpdateHero(0.1); // 5012.75
    // The fraction is dropped before 1800 is added: 5012.75 gives 6812, where the beach would keep
    // it.
    EXPECT_EQ(w.caveEndX, 5012.0f + 1800.0f);
    EXPECT_EQ(w.Isolene.x, w.caveEndX - 80.0f);
    EXPECT_EQ(w.Isolene.y, 395.0f);
    EXPECT_EQ(w.bossFigure.x, w.caveEndX - 225.0f);
    const float mark = w.caveEndX;
    // A second trigger never moves the mark.
    w.endReached = 0;
    UpdateHero(0.1);
    EXPECT_EQ(w.caveEndX, mark);
}

TEST_F(HeroTest, TheBossEngagesWithin350OfTheCaveEnd) {
    w.level = 4;
    w.caveEndX = 7000.0f;
    ResetActor(w.opponent, Tex(kTexMalvek));
    w.opponent.hitPoints = 100;
    w.opponent.reach = 70.0f;
    // The boss is 135 px away and his reach is 70, so he does not block the step to 6653.
    SetPosition(w.opponent, 6775.0f, 395.0f);
    hero.x = 6640.0f;
    Press(kKeyRight);
    UpdateHero(0.1); // 6653, past 6650
    EXPECT_EQ(w.bossEngaged, 1);
    w.bossEngaged = 0;
    // At 6630 the hero is short of 7000 - 350 = 6650, so the cleared flag must stay clear.
    hero.x = 6630.0f;
    Release(kKeyRight);
    UpdateHero(0.1);
    EXPECT_EQ(w.bossEngaged, 0);
}

TEST_F(HeroTest, OnLevelFourTheFigureTurnsIntoTheBossAndTheHeroFreezesAtTheEnd) {
    w.level = 4;
    w.caveEndX = 7000.0f;
    w.finalOpponentCalled = 1;
    ResetActor(w.bossFigure, Tex(kTexMalvek));
    SetPosition(w.bossFigure, 6775.0f, 395.0f);
    // One step leads to 6633, past 7000 - 375 = 6625, where the boss takes the place of the
    // figure.
    hero.x = 6620.0f;
    Press(kKeyRight);
    UpdateHero(0.1); // 6633 > 6625
    EXPECT_EQ(w.bossSpawned, 1);
    EXPECT_EQ(w.bossFigure.textureId, -1);
    EXPECT_NE(std::find(Sounds().begin(), Sounds().end(), "Media\\Spawn_Malvek.wav"), Sounds().end());

    // With no opponent left at the stop point he freezes and stays put.
    ResetActor(w.opponent, -1);
    hero.x = 6655.0f;
    UpdateHero(0.1);
    // The step would end at 6668 but is held at 7000 - 340 = 6660.
    EXPECT_EQ(hero.x, 6660.0f);
    EXPECT_EQ(w.heroFrozen, 1);
    Release(kKeyRight);
    Press(kKeyLeft);
    UpdateHero(0.1);
    EXPECT_EQ(hero.x, 6660.0f);
    EXPECT_EQ(hero.currentSequence, 2); // the walk keys still switch his animation
    Press(kKeySpace);
    EXPECT_EQ(hero.jumping, 0);
}

TEST_F(HeroTest, AStunnedHeroJumpsButNeitherAttacksNorWalks) {
    PlaySequenceNamed(hero, "Stunned");
    host.clear();
    Press(kKeyA);
    EXPECT_EQ(hero.currentSequence, 7);
    Press(kKeyRight);
    // The direction is remembered although the stun keeps him from moving.
    EXPECT_EQ(hero.walkDirection, 1);
    UpdateHero(0.1);
    EXPECT_EQ(hero.x, 180.0f);
    Press(kKeySpace);
    EXPECT_EQ(hero.jumping, 1);
    // The height he left the ground at is kept as the base of the jump.
    EXPECT_EQ(hero.jumpBaseY, 395.0f);
    const std::vector<std::string> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("Media\\Jump_Tobrin_0", 0), 0u) << sounds[0];
    host.clear();
    Press(kKeySpace); // already in the air
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(HeroTest, ADefeatedHeroTakesNoInputAndStandsStill) {
    hero.hitPoints = 0;
    Press(kKeyRight);
    Press(kKeySpace);
    EXPECT_EQ(hero.walkDirection, 0);
    EXPECT_EQ(hero.jumping, 0);
    // The keys were refused, so the direction is forced here to show that the update stops a
    // defeated hero as well.
    hero.walkDirection = 1;
    UpdateHero(0.1);
    EXPECT_EQ(hero.x, 180.0f);
}

TEST_F(HeroTest, TheUpdateCopiesThePointerForTheClickTest) {
    w.MousePointer.x = 350.0f;
    w.MousePointer.y = 360.0f;
    // A step this small ends the update before the pointer is copied, so the earlier position
    // stays.
    UpdateHero(0.00005);
    EXPECT_EQ(w.PointerAtUpdate.x, 0.0f);
    UpdateHero(0.05);
    EXPECT_EQ(w.PointerAtUpdate.x, 350.0f);
    EXPECT_EQ(w.PointerAtUpdate.y, 360.0f);
}
