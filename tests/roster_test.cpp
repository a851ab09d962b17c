// Opponents: which kinds each level brings, the final opponent, how each kind
// is set up (values, sequences, strike frames), where it is placed and the
// order in which a spawn draws its random numbers.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "fixture.h"
#include "levels/levels.h"

namespace {
// Each test starts from the stripped-down world of Bare() with the hero at x 180, and the
// positions expected below (180 + 675 and up) are measured from there. A test sets the level and
// its counters through Level, spawns through SpawnOf or SpawnOpponent and then reads the result in
// w.opponent.
class RosterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        ResetActor(w.hero, Tex(kTexTobrin));
        SetPosition(w.hero, 180.0f, 395.0f);
        w.hero.hitPoints = 3;
    }
    // Clears what could change the next spawn: a pending switch, the running count and the
    // end-zone flag. With final set, finalOpponentCalled is already 1, so the very next spawn
    // brings the level's final kind without sixteen calls before it.
    void Level(std::int32_t level, bool final = false) {
        w.level = level;
        w.nextLevel = 0;
        w.opponentsThisLevel = 0;
        w.endReached = 0;
        w.finalOpponentCalled = final ? 1 : 0;
    }
    // Spawns on the level, seed after seed, until the opponent is of the
    // kind; returns the seed that gave it.
    std::uint32_t SpawnOf(Kind kind, std::int32_t level, bool final = false) {
        // Seeding anew before each attempt leaves exactly one spawn after the seed, so the
        // returned number is enough to repeat that spawn draw by draw. Level runs between the two
        // but takes no random number.
        for (std::uint32_t seed = 1; seed < 2000; ++seed) {
            SeedRandom(seed);
            Level(level, final);
            SpawnOpponent();
            if (KindOf(w.opponent) == kind) {
                return seed;
            }
        }
        ADD_FAILURE() << "no such kind on level " << level;
        return 0;
    }
    std::vector<std::int32_t> FramesOf(const AnimationSequence& s) const {
        return std::vector<std::int32_t>(s.frames, s.frames + SequenceLength(s));
    }
};

// Both ends are included: Span(8, 14) is seven pictures, 8 to 14.
std::vector<std::int32_t> Span(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> out;
    for (std::int32_t f = first; f <= last; ++f) {
        out.push_back(f);
    }
    return out;
}
} // namespace

// ---- Which kind comes --------------------------------------------------------------------
TEST_F(RosterTest, EachLevelBringsOnlyItsThreeOrdinaryKindsEachAboutAThirdOfTheTime) {
    struct Case {
        std::int32_t level;
        std::set<Kind> kinds;
    };
    const Case cases[] = {
        {1, {Kind::Bloodbat, Kind::Barrel, Kind::Gobbler}},
        {2, {Kind::Barrel, Kind::GobblerShieldLow, Kind::FireElf}},
        {3, {Kind::FireElf, Kind::Snake, Kind::NoseGoblin}},
        {4, {Kind::Bloodbat, Kind::Skeleton, Kind::Ghoul}},
    };
    for (const Case& c : cases) {
        std::map<Kind, int> seen;
        Level(c.level);
        // Three equally likely kinds in 3000 spawns come about 1000 times each with a standard
        // deviation of about 26, so the limits 800 and 1200 leave room for chance but not for a
        // lopsided pick.
        for (int i = 0; i < 3000; ++i) {
            // Without this reset the seventeenth pass would bring the final kind and set
            // finalOpponentCalled, and every later pass would do the same.
            w.opponentsThisLevel = 0;
            ASSERT_TRUE(SpawnOpponent());
            seen[KindOf(w.opponent)] += 1;
        }
        std::set<Kind> kinds;
        for (const auto& [kind, count] : seen) {
            kinds.insert(kind);
            EXPECT_GT(count, 800) << "level " << c.level;
            EXPECT_LT(count, 1200) << "level " << c.level;
        }
        EXPECT_EQ(kinds, c.kinds) << "level " << c.level;
        EXPECT_EQ(w.finalOpponentCalled, 0);
    }
}

TEST_F(RosterTest, TheSeventeenthCountedCallAndEveryLaterOnePlacesTheLevelsFinalKind) {
    const std::pair<std::int32_t, Kind> cases[] = {
        {1, Kind::GobblerPirate}, {2, Kind::GobblerPirate}, {3, Kind::NoseGoblinShaman}, {4, Kind::Boss}};
    for (const auto& [level, final] : cases) {
        Level(level);
        // The boss of level 4 is placed from the cave's end, and an end still at 0 would be marked
        // from the hero during the spawn. Setting it first keeps that second effect out of this
        // test.
        w.caveEndX = 7000.0f;
        for (int call = 1; call <= 16; ++call) {
            ASSERT_TRUE(SpawnOpponent());
            EXPECT_NE(KindOf(w.opponent), final) << "call " << call;
            EXPECT_EQ(w.finalOpponentCalled, 0);
            EXPECT_EQ(w.opponentsThisLevel, call);
        }
        for (int call = 17; call <= 18; ++call) {
            ASSERT_TRUE(SpawnOpponent());
            EXPECT_EQ(KindOf(w.opponent), final) << "level " << level << " call " << call;
            EXPECT_EQ(w.finalOpponentCalled, 1);
            EXPECT_EQ(w.opponentsThisLevel, call);
        }
    }
}

TEST_F(RosterTest, ReachingTheEndZoneCallsTheFinalKindAtTheNextSpawn) {
    Level(3);
    // At four, the next call is only the fifth, so the count can't be what brings the final kind;
    // endReached alone does.
    w.opponentsThisLevel = 4;
    w.endReached = 1;
    EXPECT_TRUE(SpawnOpponent());
    EXPECT_EQ(KindOf(w.opponent), Kind::NoseGoblinShaman);
    EXPECT_EQ(w.finalOpponentCalled, 1);
    EXPECT_EQ(w.opponentsThisLevel, 5);
}

TEST_F(RosterTest, APendingLevelSwitchPlacesNothingAndCountsNothing) {
    Level(2);
    // At 16 an ordinary call would be the seventeenth and bring the final kind, so this also shows
    // that a pending switch wins over the count.
    w.opponentsThisLevel = 16;
    w.nextLevel = 3;
    // For the last check to hold, this must be the first number of the 12345 sequence, so no draw
    // may come between the fixture's seeding and this line. After reseeding, a spawn that drew
    // even once would shift the sequence and the two numbers would differ.
    const std::int32_t before = Random();
    SeedRandom(12345);
    EXPECT_FALSE(SpawnOpponent());
    EXPECT_EQ(w.opponent.textureId, -1);
    EXPECT_EQ(w.opponentsThisLevel, 16);
    EXPECT_EQ(w.finalOpponentCalled, 0);
    EXPECT_EQ(Random(), before) << "no random draw";
}

TEST_F(RosterTest, RosterCodeThreeIsThePlainGobblerOnTheShipAndTheLowShieldElsewhere) {
    const std::pair<std::int32_t, TextureRow> codes[] = {
        {1, kTexGhoul},    {2, kTexFireElf},    {4, kTexGobblerPirate},
        {5, kTexSnake},    {6, kTexBloodbat},   {7, kTexBarrel},
        {8, kTexSkeleton}, {9, kTexNoseGoblin}, {10, kTexNoseGoblinShaman},
    };
    for (std::int32_t level = 1; level <= 4; ++level) {
        w.level = level;
        for (const auto& [code, row] : codes) {
            EXPECT_EQ(TextureForRosterCode(code), Tex(row)) << code;
        }
        EXPECT_EQ(TextureForRosterCode(3), Tex(level == 1 ? kTexGobbler : kTexGobblerShieldLow));
        for (const std::int32_t none : {0, 11, -1, 100}) {
            EXPECT_EQ(TextureForRosterCode(none), -1) << none;
        }
    }
}

TEST_F(RosterTest, TheShipsGobblerIsWorthEightAndNeverSwapsTheIslandsSwapsShieldAtItsFirstStep) {
    SpawnOf(Kind::Gobbler, 1);
    EXPECT_EQ(w.opponent.points, 8);
    w.FrameElapsed = 0.1;
    StepActor(w.opponent);
    EXPECT_EQ(KindOf(w.opponent), Kind::Gobbler);

    SpawnOf(Kind::GobblerShieldLow, 2);
    EXPECT_EQ(w.opponent.points, 15);
    EXPECT_EQ(w.opponent.shieldSwapTimer, 0.0);
    StepActor(w.opponent);
    EXPECT_EQ(KindOf(w.opponent), Kind::GobblerShieldHigh);
}

// ---- How each kind is set up ----------------------------------------------------------------
TEST_F(RosterTest, EveryKindIsSetUpWithItsOwnValues) {
    struct Case {
        Kind kind;
        std::int32_t level;
        bool final;
        float reach, walk, base;
        std::int32_t hp, points, mask; // mask -1: drawn with the height
        // The checks are exact, so these must be the floats widened to double: double(0.35f) is
        // about 0.000000006 below 0.35. Values such as 1.0 and 0.25 are exact in both types and
        // need no cast.
        double thinkMin, thinkMax;
        float sparkX, sparkY;
        float y; // 0: drawn
        std::int32_t obstacleHeight;
    };
    // clang-format off
    const Case cases[] = {
        {Kind::Ghoul,            4, false, 130, 70,  70,  4,   50,  7, double(0.01f), double(0.35f), 0,  0,   395, 0},
        {Kind::FireElf,          2, false, 145, 60,  0,   1,   12,  1, double(0.08f), 1.0,           32, -32, 395, 0},
        {Kind::Gobbler,          1, false, 130, 60,  0,   3,   8,   7, double(0.08f), double(0.9f),  64, -64, 395, 0},
        {Kind::GobblerShieldLow, 2, false, 130, 60,  0,   3,   15,  7, double(0.08f), double(0.9f),  64, -64, 395, 0},
        {Kind::GobblerPirate,    1, true,  120, 60,  0,   5,   100, 7, double(0.15f), double(0.55f), 64, -64, 395, 0},
        {Kind::Snake,            3, false, 150, 60,  60,  3,   20,  3, double(0.05f), double(0.55f), 32, -32, 395, 0},
        {Kind::Bloodbat,         1, false, 0,   180, 0,   1,   10, -1, 0.0,           1.0,           32, -32, 0,   32},
        {Kind::Bloodbat,         4, false, 0,   300, 0,   1,   10, -1, 0.0,           1.0,           32, -32, 0,   32},
        {Kind::Barrel,           2, false, 0,   140, 0,   1,   5,   0, 0.0,           1.0,           32, -32, 400, 52},
        {Kind::Skeleton,         4, false, 150, 60,  60,  3,   60,  7, double(0.08f), double(0.5f),  0,  0,   395, 0},
        {Kind::NoseGoblin,       3, false, 150, 110, 110, 3,   20,  7, double(0.08f), double(0.5f),  0,  0,   395, 0},
        {Kind::NoseGoblinShaman, 3, true,  150, 190, 190, 4,   150, 7, double(0.08f), double(0.4f),  0,  0,   395, 0},
        {Kind::Boss,             4, true,  70,  75,  75,  100, 250, 7, double(0.08f), 0.25,          0,  0,   395, 0},
    };
    // clang-format on
    // The think-delay limits are the single-precision values, not the decimals.
    w.caveEndX = 6000.0f;
    // The bloodbat stands in the table twice because its speed depends on the level, 180 on level
    // 1 and 300 on level 4.
    for (const Case& c : cases) {
        SpawnOf(c.kind, c.level, c.final);
        const Actor& a = w.opponent;
        ASSERT_EQ(KindOf(a), c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(a.reach, c.reach);
        EXPECT_EQ(a.walkSpeed, c.walk);
        EXPECT_EQ(a.baseWalkSpeed, c.base);
        EXPECT_EQ(a.hitPoints, c.hp);
        EXPECT_EQ(a.maxHitPoints, c.hp);
        EXPECT_EQ(a.points, c.points);
        if (c.mask >= 0) {
            EXPECT_EQ(a.vulnerableMask, c.mask);
        }
        EXPECT_EQ(a.thinkDelayMin, c.thinkMin);
        EXPECT_EQ(a.thinkDelayMax, c.thinkMax);
        EXPECT_GE(a.thinkDelay, c.thinkMin);
        EXPECT_LE(a.thinkDelay, c.thinkMax);
        EXPECT_EQ(a.sparkOffsetX, c.sparkX);
        EXPECT_EQ(a.sparkOffsetY, c.sparkY);
        if (c.y != 0.0f) {
            EXPECT_EQ(a.y, c.y);
        }
        EXPECT_EQ(a.obstacleHeight, c.obstacleHeight);
        EXPECT_EQ(a.isObstacle, c.obstacleHeight != 0 ? 1 : 0);
        // The boss is placed from the cave's end instead of the hero. Every other kind in the
        // table comes 675 to 1000 ahead of the hero, which is 855 to 1180 here.
        if (c.kind != Kind::Boss) {
            EXPECT_GE(a.x, 180.0f + 675.0f);
            EXPECT_LE(a.x, 180.0f + 1000.0f);
        }
    }
}

TEST_F(RosterTest, EveryKindWalksInSlotZeroAttacksInSlotOneAndDiesLast) {
    struct Case {
        Kind kind;
        std::int32_t level;
        bool final;
        double walk;
        std::vector<std::int32_t> walkFrames;
        double attack; // 0: no attack
        std::vector<std::int32_t> attackFrames;
        // hitFrame is a zero-based position in the sequence, not a picture number: 3 in the
        // pirate's Span(6, 10) means picture 9, and 1 in swing means picture 5. The -1 of the
        // kinds without an attack isn't compared.
        std::int32_t hitFrame, mask;
        std::vector<std::int32_t> dieFrames;
    };
    const std::vector<std::int32_t> swing = {4, 5, 6, 7, 4};
    const Case cases[] = {
        {Kind::Ghoul, 4, false, 0.2, Span(0, 3), 0.15, {4, 5, 6}, 1, 2, Span(8, 14)},
        {Kind::FireElf, 2, false, 0.2, Span(0, 3), 0.2, Span(4, 7), 0, 0, Span(8, 11)},
        {Kind::Gobbler, 1, false, 0.2, Span(0, 3), 0.15, swing, 1, 2, Span(8, 13)},
        {Kind::GobblerShieldLow, 2, false, 0.2, Span(0, 3), 0.15, swing, 1, 2, Span(8, 13)},
        {Kind::GobblerPirate, 2, true, 0.15, Span(0, 3), 0.1, Span(6, 10), 3, 2, Span(12, 17)},
        {Kind::Snake, 3, false, 0.2, Span(0, 3), 0.2, Span(0, 3), 1, 2, {0}},
        {Kind::Bloodbat, 4, false, 0.15, Span(0, 3), 0.0, {}, -1, 0, {0}},
        {Kind::Barrel, 1, false, 0.2, Span(0, 3), 0.0, {}, -1, 0, {0}},
        {Kind::Skeleton, 4, false, 0.2, Span(0, 3), 0.15, swing, 2, 2, Span(8, 14)},
        {Kind::NoseGoblin, 3, false, 0.2, Span(0, 3), 0.15, swing, 1, 2, Span(8, 14)},
        {Kind::NoseGoblinShaman, 3, true, 0.2, Span(0, 3), 0.15, swing, 1, 2, Span(8, 14)},
    };
    for (const Case& c : cases) {
        SpawnOf(c.kind, c.level, c.final);
        const Actor& a = w.opponent;
        ASSERT_EQ(KindOf(a), c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        const AnimationSequence& walk = a.sequences[0];
        EXPECT_STREQ(walk.name, "Walk Forward");
        EXPECT_EQ(walk.frameDuration, c.walk);
        EXPECT_EQ(walk.nextSequence, 0);
        EXPECT_EQ(walk.interruptible, 1);
        EXPECT_EQ(FramesOf(walk), c.walkFrames);
        EXPECT_EQ(walk.hasHitFrame, 0);
        // Slots are filled without gaps, so a kind with no attack has Die in slot 1 and one with
        // an attack has it in slot 2.
        int die = 1;
        if (c.attack != 0.0) {
            const AnimationSequence& attack = a.sequences[1];
            EXPECT_STREQ(attack.name, "Attack");
            EXPECT_EQ(attack.frameDuration, c.attack);
            EXPECT_EQ(attack.nextSequence, -1);
            EXPECT_EQ(attack.interruptible, 1);
            EXPECT_EQ(FramesOf(attack), c.attackFrames);
            EXPECT_EQ(attack.hasHitFrame, 1);
            EXPECT_EQ(attack.hitFrame, c.hitFrame);
            EXPECT_EQ(attack.attackMask, c.mask);
            die = 2;
        } else {
            EXPECT_EQ(FindSequence(a, "Attack"), -1);
        }
        const AnimationSequence& death = a.sequences[die];
        EXPECT_STREQ(death.name, "Die");
        EXPECT_EQ(death.frameDuration, 0.12);
        EXPECT_EQ(death.nextSequence, -1);
        EXPECT_EQ(death.interruptible, 0);
        EXPECT_EQ(FramesOf(death), c.dieFrames);
        EXPECT_EQ(a.sequences[die + 1].frames[0], -1) << "nothing after Die";
        EXPECT_EQ(a.currentSequence, 0) << "spawned walking";
        EXPECT_EQ(a.currentFrame, 0);
    }
}

TEST_F(RosterTest, TheBossHasSevenSequencesAndStrikesAtTheThirdFrameOfEachAttack) {
    struct Row {
        const char* name;
        double duration;
        std::vector<std::int32_t> frames;
        std::int32_t next, interruptible, mask; // mask 0: no strike frame
    };
    // The order of the rows is the slot order. Idle comes first, so walking is slot 1 here, unlike
    // for the other kinds, and the boss doesn't fit the table of the previous test.
    const Row rows[] = {
        {"Idle", 0.2, Span(20, 23), 0, 1, 0},
        {"Walk Forward", 0.15, Span(35, 39), 0, 1, 0},
        {"Walk Backward", 0.15, Span(30, 34), 0, 1, 0},
        {"Attack High", 0.12, Span(5, 8), 0, 0, kHeightHigh},
        {"Attack Low", 0.12, Span(10, 13), 0, 0, kHeightLow},
        {"Attack Medium", 0.12, Span(15, 18), 0, 0, kHeightMedium},
        {"Die", 0.12, {0, 1, 2, 3, 4, 9, 14, 19}, -1, 0, 0},
    };
    // The figure waiting at the cave's end gets the same seven and nothing else.
    Actor& figure = w.bossFigure;
    ResetActor(figure, Tex(kTexMalvek));
    DefineBossSequences(figure);
    // DefineBossSequences fills the slots without starting any of them, and it leaves the fighting
    // values alone: the figure has 1 hit point where the spawned boss has 100.
    EXPECT_EQ(figure.currentSequence, -1);
    EXPECT_EQ(figure.hitPoints, 1);
    EXPECT_EQ(figure.reach, 0.0f);
    EXPECT_EQ(figure.thinkDelay, 0.0);
    EXPECT_TRUE(host.calls().empty());

    w.caveEndX = 6000.0f;
    SpawnOf(Kind::Boss, 4, true);
    for (const Actor* a : {&figure, &w.opponent}) {
        for (int slot = 0; slot < 7; ++slot) {
            const Row& r = rows[slot];
            const AnimationSequence& s = a->sequences[slot];
            SCOPED_TRACE(r.name);
            EXPECT_STREQ(s.name, r.name);
            EXPECT_EQ(s.frameDuration, r.duration);
            EXPECT_EQ(FramesOf(s), r.frames);
            EXPECT_EQ(s.nextSequence, r.next);
            EXPECT_EQ(s.interruptible, r.interruptible);
            EXPECT_EQ(s.hasHitFrame, r.mask != 0 ? 1 : 0);
            if (r.mask != 0) {
                // Position 2 is the third frame: picture 7 for the high attack, 12 for the low one
                // and 17 for the medium one.
                EXPECT_EQ(s.hitFrame, 2);
                EXPECT_EQ(s.attackMask, r.mask);
            }
        }
        for (int slot = 7; slot < kSequenceSlots; ++slot) {
            EXPECT_EQ(a->sequences[slot].frames[0], -1);
        }
    }
    EXPECT_EQ(w.opponent.currentSequence, 1) << "the fighting boss comes walking";
}

// ---- Where it is placed and the order of draws ---------------------------------------------------
TEST_F(RosterTest, ASpawnDrawsThePickTheResetsExtrasTheThinkDelayTheOffsetAndTheBatsHeightInThatOrder) {
    struct Case {
        Kind kind;
        std::int32_t level;
        bool final;
    };
    const Case cases[] = {{Kind::Ghoul, 4, false},
                          {Kind::Bloodbat, 1, false},
                          {Kind::Barrel, 1, false},
                          {Kind::NoseGoblinShaman, 3, true},
                          {Kind::GobblerPirate, 1, true}};
    for (const Case& c : cases) {
        const std::uint32_t seed = SpawnOf(c.kind, c.level, c.final);
        ASSERT_EQ(KindOf(w.opponent), c.kind);
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Replay the draws by hand.
        const Actor spawned = w.opponent;
        SeedRandom(seed);
        // A final kind is fixed by the level, so its spawn draws no pick; an extra call here would
        // shift every number after it.
        if (!c.final) {
            Random(); // the roster pick
        }
        if (c.kind == Kind::NoseGoblinShaman) {
            // The draw gives 5 to 25 tenths, a cooldown of 0.5 to 2.5; a remainder of 7 gives 1.2.
            // The expression has to keep this form because the doubles are compared exactly.
            EXPECT_EQ(spawned.spellCooldown, (Random() % 21 + 5) * 0.1);
        }
        if (c.kind == Kind::Barrel) {
            // Apart from the number of copies, the barrel's calls just keep the sequence in step.
            // The gaps themselves aren't compared, but a call too many or too few would upset the
            // x check below.
            const int copies = Random() % 3;
            EXPECT_EQ(spawned.copyCount, copies);
            if (copies >= 1) {
                const bool nearFirst = Random() % 2 == 0;
                Random(); // the first gap
                if (copies == 2) {
                    // After a near first copy the second one's side isn't drawn. Two copies
                    // therefore take four numbers when the first is near (count, side, gap, gap)
                    // and five otherwise.
                    if (!nearFirst) {
                        Random(); // near or far again
                    }
                    Random(); // the second gap
                }
            }
        }
        if (c.kind != Kind::Bloodbat && c.kind != Kind::Barrel) {
            const double min = spawned.thinkDelayMin;
            const double max = spawned.thinkDelayMax;
            // A remainder of 50 lands midway: for the ghoul 0.01 + 0.5 x 0.34 = 0.18.
            EXPECT_EQ(spawned.thinkDelay, min + (Random() % 101) * 0.01 * (max - min));
        }
        // The remainder is 0 to 325, so x runs from 855 to 1180. This draw follows the extras and
        // the delay, which makes it the check on how many numbers they took.
        EXPECT_EQ(spawned.x, 180.0f + 675.0f + static_cast<float>(Random() % 326));
        if (c.kind == Kind::Bloodbat) {
            const int r = Random() % 3;
            const float ys[] = {390.0f, 361.0f, 308.0f};
            const std::int32_t masks[] = {kHeightLow, kHeightMedium, kHeightHigh};
            EXPECT_EQ(spawned.y, ys[r]);
            EXPECT_EQ(spawned.vulnerableMask, masks[r]);
        }
    }
}

TEST_F(RosterTest, ABloodbatsHeightAndItsOneVulnerableHeightComeTogether) {
    std::set<std::pair<float, std::int32_t>> seen;
    // About a third of the 199 seeds bring a bat, some 66 in all, so each of the three pairs comes
    // up many times. A height with the wrong mask would add a fourth element to the set.
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        SeedRandom(seed);
        Level(1);
        SpawnOpponent();
        if (KindOf(w.opponent) == Kind::Bloodbat) {
            seen.insert({w.opponent.y, w.opponent.vulnerableMask});
        }
    }
    const std::set<std::pair<float, std::int32_t>> pairs = {
        {390.0f, kHeightLow}, {361.0f, kHeightMedium}, {308.0f, kHeightHigh}};
    EXPECT_EQ(seen, pairs);
}

TEST_F(RosterTest, TheBossWaitsWhereTheFigureStandsAtTheCavesEndWithoutARandomOffset) {
    Level(4, true);
    w.caveEndX = 6000.0f;
    SeedRandom(99);
    EXPECT_TRUE(SpawnOpponent());
    EXPECT_EQ(KindOf(w.opponent), Kind::Boss);
    // The boss stands 225 left of the mark: 6000 - 225 = 5775.
    EXPECT_EQ(w.opponent.x, 5775.0f);
    EXPECT_EQ(w.opponent.y, 395.0f);
    SeedRandom(99);
    Random(); // the think delay is the boss's only draw
    // This is the second number of the sequence for seed 99. It follows the spawn only if the
    // spawn took exactly one; with a placement offset drawn as well, the third number would come
    // instead.
    const std::int32_t next = Random();
    SeedRandom(99);
    Level(4, true);
    SpawnOpponent();
    EXPECT_EQ(Random(), next);
}

TEST_F(RosterTest, ABossCalledBeforeTheCavesEndIsMarkedMarksItFromTheHeroSoHeStillWaitsAtTheEnd) {
    // Sixteen opponents came before the hero walked on: the count calls the boss.
    SetUpIsolene();
    SetUpBossFigure();
    Level(4);
    w.opponentsThisLevel = 16;
    SetPosition(w.hero, 2345.75f, 395.0f);
    ASSERT_EQ(w.caveEndX, 0.0f);

    EXPECT_TRUE(SpawnOpponent());
    EXPECT_EQ(KindOf(w.opponent), Kind::Boss);
    // The hero's fraction is dropped before the distance is added: 2345.75 becomes 2345 and the
    // end 4145. From it follow 3920 for the boss and his figure and 4065 for Isolene.
    EXPECT_EQ(w.caveEndX, 2345.0f + 1800.0f);
    EXPECT_EQ(w.opponent.x, 2345.0f + 1800.0f - 225.0f);
    EXPECT_EQ(w.bossFigure.x, w.opponent.x);
    EXPECT_EQ(w.Isolene.x, 2345.0f + 1800.0f - 80.0f);
    // The figure stands well beyond the hero, so its trigger waits for his approach.
    EXPECT_GT(w.bossFigure.x - 150.0f, w.hero.x);

    // Once marked, the end stays where it is.
    EXPECT_TRUE(SpawnOpponent());
    EXPECT_EQ(w.caveEndX, 4145.0f);
}

// ---- Think delays and strike frames ---------------------------------------------------------------
TEST_F(RosterTest, AThinkDelayIsOneOf101EvenStepsFromItsMinimumToItsMaximum) {
    ResetActor(w.opponent, Tex(kTexGhoul));
    const double min = double(0.01f);
    const double max = double(0.35f);
    double lowest = 1.0;
    double highest = 0.0;
    for (int i = 0; i < 2000; ++i) {
        // Taking the setter on even passes puts the range in place on pass 0, before the first
        // reroll reads it back from the actor. Both ways must draw from the same 101 steps.
        if (i % 2 == 0) {
            SetThinkDelayRange(min, max);
        } else {
            RerollThinkDelay(w.opponent);
        }
        const double d = w.opponent.thinkDelay;
        // This undoes the formula: with a range of 0.34 one step is 0.0034, so a delay of 0.18
        // gives 50. The tolerance in the check absorbs rounding.
        const double step = (d - min) / (0.01 * (max - min));
        EXPECT_NEAR(step, std::round(step), 1e-6);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    EXPECT_EQ(w.opponent.thinkDelayMin, min);
    EXPECT_EQ(w.opponent.thinkDelayMax, max);
    // Remainder 0 adds nothing, so the minimum comes back exactly, while the maximum passes
    // through a multiplication and a sum that may round. With 2000 draws each end is expected
    // about 20 times.
    EXPECT_EQ(lowest, min);
    EXPECT_NEAR(highest, max, 1e-12);
}

TEST_F(RosterTest, AStrikeFrameIsSetOnlyForASlotThatExists) {
    Actor& a = w.opponent;
    ResetActor(a, Tex(kTexGhoul));
    SetHitFrame(4, a, 2, kHeightHigh);
    EXPECT_EQ(a.sequences[4].hasHitFrame, 1);
    EXPECT_EQ(a.sequences[4].hitFrame, 2);
    EXPECT_EQ(a.sequences[4].attackMask, kHeightHigh);
    // -1 is what FindSequence returns for a name that isn't there, so its result can be passed
    // straight on; 10 and 99 lie past the last slot.
    for (const std::int32_t slot : {-1, 10, 99}) {
        SetHitFrame(slot, a, 1, kHeightLow); // a failed look-up is ignored
    }
    for (int slot = 0; slot < kSequenceSlots; ++slot) {
        EXPECT_EQ(a.sequences[slot].hasHitFrame, slot == 4 ? 1 : 0);
    }
}

// ---- Start-up --------------------------------------------------------------------------------------
TEST_F(RosterTest, StartUpBringsTheFirstOpponentOfTheShipAhead) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // The defaults are put back before each start, so the count of 1 below is that start's own
        // spawn and not a sum over the seeds.
        ApplyModuleLoadDefaults();
        Start(seed);
        const Kind kind = KindOf(w.opponent);
        EXPECT_TRUE(kind == Kind::Bloodbat || kind == Kind::Barrel || kind == Kind::Gobbler);
        EXPECT_EQ(w.opponentsThisLevel, 1);
        EXPECT_GE(w.opponent.x, 855.0f);
        EXPECT_LE(w.opponent.x, 1180.0f);
    }
}
