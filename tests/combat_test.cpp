// Blows: the two ranges, shields and the pirate's parry, crushing, the boss's
// blows, the bloodbat's instant death, hurt sounds and pushes by kind, blows on
// the hero, defeat with its points and body, and the splat and the hit spark.
#include <climits>
#include <vector>

#include "fixture.h"
#include "hero/hero.h"

namespace {
const std::string kHurtGobbler = "Media\\Receive_Hit_Gobbler.wav";
const std::string kBlockedGobbler = "Media\\Receive_Hit_Gobbler_Blocked.wav";
const std::string kHurtTobrin = "Media\\Receive_Hit_Tobrin.wav";

// Each test starts in playing mode with the hero and the hit spark set up, no remains and frames
// of 0.1 s. Tests that need more hearts, another frame time or an opponent change that themselves.
class CombatTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        SetUpHero();
        SetUpHitSpark();
        ClearRemains();
        w.FrameElapsed = 0.1;
        // Comes last, so that calls made during the set-up are not counted among those of the blow
        // under test.
        host.clear();
    }
    // The opponent of the kind, set up as a spawn does, 100 px before the hero.
    Actor& Opponent(Kind kind) { return SpawnKind(kind, 100.0f); }
    // Lists the slots in use, in slot order; a texture of -1 marks a free one. The pointers refer
    // to w.remains itself, so a later change to a slot shows through them.
    std::vector<const RemainsSlot*> Used() const {
        std::vector<const RemainsSlot*> out;
        for (const RemainsSlot& r : w.remains) {
            if (r.texture != -1) {
                out.push_back(&r);
            }
        }
        return out;
    }
    void ExpectHeartAt(float x, float y) const {
        const std::vector<const RemainsSlot*> used = Used();
        // Demands exactly one used slot, so a stray second heart or a body fails here as well. On
        // failure ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_EQ(used.size(), 1u);
        EXPECT_EQ(used[0]->texture, Tex(kTexHeart));
        EXPECT_EQ(used[0]->x, x);
        EXPECT_EQ(used[0]->y, y);
        EXPECT_EQ(used[0]->rises, 1);
        EXPECT_EQ(used[0]->fastFade, 0);
    }
};
} // namespace

// ---- Ranges ---------------------------------------------------------------------------------------
TEST_F(CombatTest, ABloodbatIsInTheHerosReachOnlyStrictlyBetween80And165) {
    ResetActor(w.hero, Tex(kTexTobrin));
    SetPosition(w.hero, 1000.0f, 395.0f);
    ResetActor(w.opponent, Tex(kTexBloodbat));
    w.opponent.isObstacle = 1;
    struct Case {
        float ahead;
        bool reach;
    };
    // Both ends are excluded: 80 and 165 miss, while half a pixel inside either end hits.
    for (const Case c : {Case{80.0f, false}, Case{80.5f, true}, Case{164.5f, true}, Case{165.0f, false}}) {
        w.opponent.x = 1000.0f + c.ahead;
        EXPECT_EQ(InStrikeRange(w.hero), c.reach) << c.ahead;
    }
    // An opponent's own blows measure against its reach, behind the hero too.
    ResetActor(w.opponent, Tex(kTexGhoul));
    // The opponent's own bound is inclusive, unlike the hero's: 130.0 still hits and 130.5 does
    // not. A hero 50 px behind the opponent's back is hit too.
    w.opponent.reach = 130.0f;
    for (const Case c : {Case{130.0f, true}, Case{130.5f, false}, Case{-50.0f, true}}) {
        w.opponent.x = 1000.0f + c.ahead;
        EXPECT_EQ(InStrikeRange(w.opponent), c.reach) << c.ahead;
    }
    // With no opponent present the hero has nothing in reach, whatever position the actor still
    // holds.
    ResetActor(w.opponent, -1);
    EXPECT_FALSE(InStrikeRange(w.hero));
}

TEST_F(CombatTest, ThrowRangeIs450AheadOfTheHero) {
    SetPosition(w.hero, 500.0f, 395.0f);
    // 500 + 450 is 950, and the bound itself counts as in range.
    w.opponent.x = 950.0f;
    EXPECT_TRUE(InThrowRange(w.opponent));
    w.opponent.x = 950.5f;
    EXPECT_FALSE(InThrowRange(w.opponent));
    // The distance is taken from the hero, so the hero himself, at distance 0, is in range.
    EXPECT_TRUE(InThrowRange(w.hero));
}

// ---- Shields and parries -------------------------------------------------------------------------
TEST_F(CombatTest, EachShieldLetsOnlyItsOneHeightThroughAndBothFightersRecoilFromIt) {
    struct Case {
        Kind kind;
        std::int32_t height;
        bool hurts;
    };
    // The low shield lets only the high blow through and the high shield only the low one; a
    // medium blow is stopped by both.
    const Case cases[] = {
        {Kind::GobblerShieldLow, kHeightLow, false},     {Kind::GobblerShieldLow, kHeightMedium, false},
        {Kind::GobblerShieldLow, kHeightHigh, true},     {Kind::GobblerShieldHigh, kHeightLow, true},
        {Kind::GobblerShieldHigh, kHeightMedium, false}, {Kind::GobblerShieldHigh, kHeightHigh, false},
    };
    for (const Case& c : cases) {
        SetUpHero();
        ClearRemains();
        Actor& g = Opponent(Kind::GobblerShieldLow);
        // Both rows spawn the low-shield gobbler and only the texture is swapped, so the shield
        // rule has to follow textureId and not anything else the spawn set.
        g.textureId = Tex(c.kind == Kind::GobblerShieldLow ? kTexGobblerShieldLow : kTexGobblerShieldHigh);
        // Starts from an attack, so that the "Walk Forward" expected below can only come from the
        // blow breaking it off.
        PlaySequenceNamed(g, "Attack");
        host.clear();
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " height " << c.height);

        // The result tells whether the target is dead, not whether the blow landed, so it is 0 for
        // blocked and wounding blows alike.
        EXPECT_EQ(ResolveHit(c.height, g, false), 0);
        EXPECT_EQ(g.hitPoints, c.hurts ? 2 : 3);
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.hurts ? kHurtGobbler : kBlockedGobbler});
        EXPECT_EQ(w.hitSpark.x, g.x + 64.0f);
        EXPECT_EQ(w.hitSpark.y, g.y - 64.0f);
        EXPECT_TRUE(CurrentSequenceIs(w.hitSpark, "Animate")) << "the spark shows for blocked blows too";
        EXPECT_TRUE(CurrentSequenceIs(g, "Walk Forward"));
        if (c.hurts) {
            ExpectHeartAt(g.x + 72.0f, g.y - 70.0f);
            EXPECT_EQ(g.knockbackSpeed, 300.0f);
            EXPECT_EQ(w.hero.knockbackSpeed, 0.0f);
            EXPECT_TRUE(CurrentSequenceIs(w.hero, "Idle"));
        } else {
            EXPECT_TRUE(Used().empty());
            // A block pushes both fighters apart at 50, positive for the opponent and negative for
            // the hero, and stuns the hero. A blow that lands pushes only the opponent, at 300.
            EXPECT_EQ(g.knockbackSpeed, 50.0f);
            EXPECT_EQ(w.hero.knockbackSpeed, -50.0f);
            EXPECT_TRUE(CurrentSequenceIs(w.hero, "Stunned"));
        }
    }
}

TEST_F(CombatTest, ThePirateParriesEveryBlowThatDoesNotCatchHimInHisOwnAttack) {
    struct Case {
        const char* playing; // nullptr: nothing plays
        bool hurts;
    };
    // Only "Attack" leaves him open. The "Die" row still has five hit points, so it is the playing
    // sequence that decides here, and that blow is parried like one while he walks.
    const Case cases[] = {{"Walk Forward", false}, {"Attack", true}, {"Die", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SetUpHero();
        Actor& pirate = Opponent(Kind::GobblerPirate);
        if (c.playing != nullptr) {
            PlaySequenceNamed(pirate, c.playing);
        } else {
            // With -1 there is no current sequence to look up, so the parry check must cope with
            // it and treat him as not attacking.
            pirate.currentSequence = -1;
        }
        host.clear();
        ResolveHit(kHeightHigh, pirate, false);
        SCOPED_TRACE(c.playing != nullptr ? c.playing : "nothing");
        EXPECT_EQ(pirate.hitPoints, c.hurts ? 4 : 5);
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.hurts ? kHurtGobbler : kBlockedGobbler});
        EXPECT_EQ(pirate.knockbackSpeed, c.hurts ? 300.0f : 50.0f);
    }
}

TEST_F(CombatTest, WhileThePirateIsTheOpponentHisBladeReachesTheHeroOnlyInHisAttack) {
    const std::pair<const char*, std::int32_t> cases[] = {{"Attack", 2}, {"Walk Forward", 3}};
    for (const auto& [playing, hearts] : cases) {
        SetUpHero();
        Actor& pirate = Opponent(Kind::GobblerPirate);
        PlaySequenceNamed(pirate, playing);
        ResolveHit(kHeightMedium, w.hero, false);
        EXPECT_EQ(w.hero.hitPoints, hearts) << playing;
        // Both rows end in "Stunned", so the hearts alone tell a blade that reached the hero from
        // one that did not.
        EXPECT_TRUE(CurrentSequenceIs(w.hero, "Stunned"));
    }
}

// ---- Crushing and the boss -----------------------------------------------------------------------
TEST_F(CombatTest, ACrushingBlowKillsAnyOpponentOutrightMalvekWithHisHundredHitPointsToo) {
    struct Case {
        Kind kind;
        const char* deathSound;
        bool heart;
    };
    // The last two rows are blows that would be stopped if they were ordinary ones: the pirate is
    // walking, and the low shield covers medium height. They still kill, but being stopped they
    // raise no heart.
    const Case cases[] = {
        {Kind::Boss, "Media\\Die_Malvek.wav", true},
        {Kind::Ghoul, "Media\\Die_Ghoul.wav", true},
        {Kind::GobblerPirate, "Media\\Die_Gobbler.wav", false}, // walking: parried, crushed all the same
        {Kind::GobblerShieldLow, "Media\\Die_Gobbler.wav", false},
    };
    for (const Case& c : cases) {
        ClearRemains();
        Actor& a = Opponent(c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(ResolveHit(kHeightMedium, a, true), 1);
        // Crushing takes all hit points at once, so even Malvek's hundred go to 0. Only the death
        // sound plays, and the dead are not pushed.
        EXPECT_EQ(a.hitPoints, 0);
        EXPECT_TRUE(CurrentSequenceIs(a, "Die"));
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.deathSound});
        EXPECT_EQ(Used().size(), c.heart ? 1u : 0u);
        EXPECT_EQ(a.knockbackSpeed, 0.0f);
    }
    // Malvek's heart rises from his own place in the picture.
    ClearRemains();
    Actor& boss = Opponent(Kind::Boss);
    ResolveHit(kHeightMedium, boss, true);
    ExpectHeartAt(boss.x + 129.0f, boss.y - 74.0f);
}

TEST_F(CombatTest, AnOrdinaryBlowOnMalvekShowsNoHeartAndNoSparkButHurtsAndPushesHimBack) {
    Actor& boss = Opponent(Kind::Boss);
    // Starting from an attack shows that the wound breaks it off and sends him back to "Walk
    // Forward".
    PlaySequenceNamed(boss, "Attack Low");
    host.clear();
    EXPECT_EQ(ResolveHit(kHeightLow, boss, false), 0);
    EXPECT_EQ(boss.hitPoints, 99);
    EXPECT_TRUE(Used().empty());
    // The spark still has its values from SetUpHitSpark: nothing playing, at 0, 0. The blow
    // neither starts nor moves it.
    EXPECT_EQ(w.hitSpark.currentSequence, -1);
    EXPECT_EQ(w.hitSpark.x, 0.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Media\\Receive_Hit_Malvek.wav"});
    EXPECT_TRUE(CurrentSequenceIs(boss, "Walk Forward"));
    EXPECT_EQ(boss.knockbackSpeed, 300.0f);
}

// ---- Deaths and points -----------------------------------------------------------------------------
TEST_F(CombatTest, AStruckBloodbatDiesAtOnceWithItsCryAndPointsAndFallsAwayAsRemains) {
    // Starts from 7 so that the ten points are seen to be added, giving 17, and not written over
    // the score.
    SetScore(7);
    Actor& bat = Opponent(Kind::Bloodbat);
    // Copied before the blow, because ResolveHit brings the next opponent at once and bat may then
    // already refer to that one.
    const float x = bat.x;
    const float y = bat.y;
    const std::int32_t frame = bat.currentFrame;
    // The bat's own mask serves as the height, so the blow lands whichever height the spawn left
    // it open to.
    EXPECT_EQ(ResolveHit(bat.vulnerableMask, bat, false), 1);
    EXPECT_EQ(GetScore(), 17);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Media\\Die_Bat.wav"});
    const std::vector<const RemainsSlot*> used = Used();
    ASSERT_EQ(used.size(), 1u) << "no heart, only the body";
    EXPECT_EQ(used[0]->texture, Tex(kTexBloodbat));
    EXPECT_EQ(used[0]->x, x);
    EXPECT_EQ(used[0]->y, y);
    EXPECT_EQ(used[0]->frame, frame);
    // Unlike a heart, the body does not rise; its drift speed carries it away.
    EXPECT_EQ(used[0]->driftSpeed, 180.0f);
    EXPECT_EQ(used[0]->rises, 0);
    EXPECT_EQ(w.hitSpark.x, x + 32.0f);
    EXPECT_NE(w.opponent.textureId, -1) << "the next opponent comes at once";
    EXPECT_FALSE(CurrentSequenceIs(w.opponent, "Die"));
}

TEST_F(CombatTest, TheOpponentsPointsCountOnlyOnceItsDieHasPlayedOut) {
    SetScore(0);
    Actor& ghoul = Opponent(Kind::Ghoul);
    ghoul.hitPoints = 1;
    const float x = ghoul.x;
    // Read after the spawn, so the one added by the end of the test is the next opponent alone.
    const std::int32_t count = w.opponentsThisLevel;
    // The last hit point goes, so the result is 1, but the score must wait until "Die" has played
    // out.
    EXPECT_EQ(ResolveHit(kHeightMedium, ghoul, false), 1);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Media\\Die_Ghoul.wav"}) << "no hurt sound for a death";
    EXPECT_EQ(ghoul.knockbackSpeed, 0.0f);
    EXPECT_EQ(ResolveHit(kHeightMedium, ghoul, false), 1) << "the dying take no more blows";
    w.FrameElapsed = 0.125; // one frame of "Die" ends per update
    // "Die" has seven frames. Six updates leave it unfinished with the score at 0, and the
    // seventh, after the loop, ends it and brings the 50 points, the body and the next opponent
    // together.
    for (int frame = 1; frame < 7; ++frame) {
        UpdateActor(ghoul);
        StepActor(ghoul);
        ASSERT_EQ(GetScore(), 0) << frame;
        EXPECT_EQ(ghoul.x, x) << "the dying stand still";
    }
    UpdateActor(ghoul);
    EXPECT_EQ(GetScore(), 50);
    // The heart of the killing blow rises in the first slot, the body lies in the second.
    const RemainsSlot& body = w.remains[1];
    EXPECT_EQ(w.remains[0].texture, Tex(kTexHeart));
    EXPECT_EQ(body.texture, Tex(kTexGhoul));
    EXPECT_EQ(body.frame, 14) << "the last frame of Die";
    EXPECT_EQ(body.x, x);
    EXPECT_EQ(body.rises, 0);
    EXPECT_EQ(body.fastFade, 0);
    EXPECT_EQ(body.driftSpeed, 0.0f);
    EXPECT_EQ(w.opponentsThisLevel, count + 1);
    EXPECT_NE(w.opponent.textureId, -1);
}

TEST_F(CombatTest, NoNextOpponentComesAfterTheLevelsFinalOneOrWhenTheHeroHasNoHeartsLeft) {
    struct Case {
        std::int32_t final;
        std::int32_t hearts;
        bool next;
    };
    // Either condition alone is enough to hold back the next opponent: the final one having been
    // called, or the hero having no hearts.
    const Case cases[] = {{0, 3, true}, {1, 3, false}, {0, 0, false}, {1, 0, false}};
    for (const Case& c : cases) {
        SetScore(0);
        Opponent(Kind::Ghoul);
        w.finalOpponentCalled = c.final;
        w.hero.hitPoints = c.hearts;
        // Called directly, without playing "Die", so each row tests only the closing step. The 50
        // points are given in all four rows, even when nobody follows.
        FinishOpponent();
        EXPECT_EQ(GetScore(), 50);
        EXPECT_EQ(w.opponent.textureId != -1, c.next) << c.final << " " << c.hearts;
    }
}

TEST_F(CombatTest, TheScoreStopsAtTheLargestThereIs) {
    Opponent(Kind::Boss);
    // Leaves room for 100 points. The boss is worth at least that, so the sum must stop at
    // INT32_MAX; plain signed addition past it would be undefined behaviour.
    SetScore(INT32_MAX - 100);
    FinishOpponent();
    EXPECT_EQ(GetScore(), INT32_MAX);
    AddPoints(5);
    EXPECT_EQ(GetScore(), INT32_MAX);
    // Well below the limit the addition is exact, so the cap does not alter ordinary scores.
    SetScore(40);
    AddPoints(10);
    EXPECT_EQ(GetScore(), 50);
}

// ---- Each kind's cry and push ----------------------------------------------------------------------
TEST_F(CombatTest, AWoundedFigureCriesOutHasItsHeartRiseAndIsPushedAwayByKind) {
    struct Case {
        Kind kind;
        const char* sound;
        float push;
        float heartX, heartY; // 0, 0: no heart
    };
    // The two nose goblins fly back at 450, the others at 300. Heart offsets go right and up from
    // the figure: a ghoul's heart starts at x + 64, y - 67.
    const Case cases[] = {
        {Kind::Ghoul, "Media\\Receive_Hit_Ghoul.wav", 300, 64, 67},
        {Kind::FireElf, "Media\\Receive_Hit_Archer.wav", 300, 33, 38},
        {Kind::Gobbler, "Media\\Receive_Hit_Gobbler.wav", 300, 72, 70},
        {Kind::Snake, "Media\\Receive_Hit_Snake.wav", 300, 32, 36},
        {Kind::Skeleton, "Media\\Receive_Hit_Skeleton.wav", 300, 65, 64},
        {Kind::NoseGoblin, "Media\\Receive_Hit_NoseGoblin.wav", 450, 66, 76},
        {Kind::NoseGoblinShaman, "Media\\Receive_Hit_Shaman.wav", 450, 66, 76},
        {Kind::GobblerPirate, "Media\\Receive_Hit_Gobbler.wav", 300, 81, 75},
        {Kind::Boss, "Media\\Receive_Hit_Malvek.wav", 300, 0, 0},
    };
    for (const Case& c : cases) {
        ClearRemains();
        Actor& a = Opponent(c.kind);
        // The same five hit points for every kind, so that each survives one blow with four left
        // and its hurt sound, not its death sound, is heard.
        a.hitPoints = 5;
        PlaySequenceNamed(a, "Attack"); // the pirate is caught in his attack
        host.clear();
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(ResolveHit(kHeightMedium, a, false), 0);
        EXPECT_EQ(a.hitPoints, 4);
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
        EXPECT_EQ(a.knockbackSpeed, c.push);
        EXPECT_EQ(w.hero.knockbackSpeed, 0.0f);
        if (c.heartX != 0.0f) {
            ExpectHeartAt(a.x + c.heartX, a.y - c.heartY);
        } else {
            EXPECT_TRUE(Used().empty());
        }
    }
}

// ---- Blows on the hero -----------------------------------------------------------------------------
TEST_F(CombatTest, ABlowOnTheHeroCostsAHeartRaisesItAndPushesHimBackOrCrushesHim) {
    struct Case {
        std::int32_t hearts;
        bool crushing;
        std::int32_t result;
        const char* playing;
        std::vector<std::string> sounds;
        float push;
    };
    // A crushing blow takes one heart from the hero, not all, and pins him where he stands, so the
    // push is 0. A blow that takes the last heart plays "Die" and only the death sound, again
    // without a push.
    const Case cases[] = {
        {3, false, 0, "Stunned", {kHurtTobrin}, -300.0f},
        {3, true, 0, "Stunned", {kHurtTobrin}, 0.0f},
        {1, false, 1, "Die", {"Media\\Die_Tobrin.wav"}, 0.0f},
        {1, true, 1, "Die", {"Media\\Die_Tobrin.wav"}, 0.0f},
    };
    for (const Case& c : cases) {
        SetUpHero();
        ClearRemains();
        // Removes the splat of the row before, so that one found after the blow was made by this
        // blow.
        ResetActor(w.critterSplat, -1);
        SetPosition(w.hero, 400.0f, 395.0f);
        w.hero.hitPoints = c.hearts;
        // A wound has to set the regain clock back to 0, so time gathered before the blow does not
        // count towards a new heart. The 4.0 makes that reset visible.
        w.heartRegainClock = 4.0;
        host.clear();
        SCOPED_TRACE(::testing::Message() << c.hearts << (c.crushing ? " crushing" : ""));
        EXPECT_EQ(ResolveHit(kHeightMedium, w.hero, c.crushing), c.result);
        EXPECT_EQ(w.hero.hitPoints, c.hearts - 1) << "a crushing blow costs the hero one heart only";
        EXPECT_TRUE(CurrentSequenceIs(w.hero, c.playing));
        EXPECT_EQ(Sounds(), c.sounds);
        EXPECT_EQ(w.hero.knockbackSpeed, c.push);
        EXPECT_EQ(w.heartRegainClock, 0.0);
        // The hero stands at 400, 395 and his heart starts 72 to the right and 70 up: 472, 325.
        ExpectHeartAt(472.0f, 325.0f);
        EXPECT_EQ(w.critterSplat.textureId != -1, c.crushing);
        if (c.crushing) {
            // The splat is placed 75 to the right and 55 up from the hero, which gives 475, 340.
            EXPECT_EQ(w.critterSplat.x, 475.0f);
            EXPECT_EQ(w.critterSplat.y, 340.0f);
        }
        EXPECT_EQ(w.hitSpark.currentSequence, -1) << "the hero shows no spark";
    }
}

TEST_F(CombatTest, NothingHurtsAFrozenHero) {
    // Freezing must be checked before anything else in the blow. A later check would already have
    // cost a heart, played a sound, pushed him or shown the splat.
    w.heroFrozen = 1;
    for (const bool crushing : {false, true}) {
        EXPECT_EQ(ResolveHit(kHeightMedium, w.hero, crushing), 0);
    }
    EXPECT_EQ(w.hero.hitPoints, 3);
    EXPECT_TRUE(host.calls().empty()) << Dump();
    EXPECT_TRUE(Used().empty());
    EXPECT_EQ(w.hero.knockbackSpeed, 0.0f);
    EXPECT_EQ(w.critterSplat.textureId, -1);
    EXPECT_TRUE(CurrentSequenceIs(w.hero, "Idle"));
}

TEST_F(CombatTest, TheHerosOwnBlowReachesTheOpponentAtTheEndOfItsThirdFrame) {
    Actor& gobbler = Opponent(Kind::Gobbler);
    HandleKey(kMessageKeyDown, kKeyS);
    host.clear();
    // As the test expects one frame to end per update, two updates leave the gobbler's three hit
    // points alone and the third takes one.
    w.FrameElapsed = 0.125;
    UpdateActor(w.hero);
    UpdateActor(w.hero);
    EXPECT_EQ(gobbler.hitPoints, 3);
    UpdateActor(w.hero);
    EXPECT_EQ(gobbler.hitPoints, 2);
    EXPECT_EQ(Sounds(), std::vector<std::string>{kHurtGobbler});
}

// ---- The splat and the spark -----------------------------------------------------------------------
TEST_F(CombatTest, TheSplatPlaysOnceAtTheHeroOrTheOpponentAndIsGone) {
    Actor& ghoul = Opponent(Kind::Ghoul);
    // The second round also shows that the splat can be shown again after it has removed itself.
    for (const bool atHero : {true, false}) {
        ShowCritterSplat(atHero);
        const Actor& at = atHero ? w.hero : ghoul;
        Actor& splat = w.critterSplat;
        EXPECT_EQ(splat.textureId, Tex(kTexCritterDie));
        EXPECT_EQ(splat.x, at.x + 75.0f);
        EXPECT_EQ(splat.y, at.y - 55.0f);
        EXPECT_TRUE(CurrentSequenceIs(splat, "Idle"));
        EXPECT_EQ(splat.sequences[0].frameDuration, 0.2);
        // Sequence 0 names itself as the next, so by this data alone it would loop. That the splat
        // is gone after four updates of 0.2 s is the work of UpdateActor.
        EXPECT_EQ(splat.sequences[0].nextSequence, 0);
        EXPECT_EQ(splat.sequences[0].interruptible, 1);
        EXPECT_EQ(SequenceLength(splat.sequences[0]), 4);
        w.FrameElapsed = 0.2;
        for (int frame = 0; frame < 4; ++frame) {
            UpdateActor(splat);
        }
        EXPECT_EQ(splat.textureId, -1) << "gone after one run";
    }
}

TEST_F(CombatTest, TheHitSparkHasOneStoppingSixFrameFlashAndWaitsOutOfSight) {
    const Actor& spark = w.hitSpark;
    EXPECT_EQ(spark.textureId, Tex(kTexHit));
    EXPECT_STREQ(spark.sequences[0].name, "Animate");
    EXPECT_EQ(spark.sequences[0].frameDuration, 0.08);
    // A next sequence of -1 stops the flash after its six frames instead of starting it again.
    EXPECT_EQ(spark.sequences[0].nextSequence, -1);
    EXPECT_EQ(spark.sequences[0].interruptible, 0);
    EXPECT_EQ(SequenceLength(spark.sequences[0]), 6);
    EXPECT_EQ(spark.sequences[0].frames[5], 5);
    // A first frame of -1 marks the sequence slot as empty, so "Animate" is the only sequence set
    // up.
    EXPECT_EQ(spark.sequences[1].frames[0], -1);
    // The spark stays idle until a blow places and plays it. Other tests read -1 here as proof
    // that a blow showed no spark.
    EXPECT_EQ(spark.currentSequence, -1);
    EXPECT_EQ(spark.x, 0.0f);
    EXPECT_EQ(spark.y, 0.0f);
}
