// Actors: reset and kind extras, sequences, start and death sounds, frame
// timing, hit frames, the end rules, the jump arc and drawing.
#include <cmath>

#include "fixture.h"

namespace {
// Make hands back the actor it was given, so a test can reset it, define its one sequence and name
// it in a single expression.
class ActorTest : public GameTest {
protected:
    // Googletest calls only the most derived SetUp, so the base one has to be called by hand, and
    // first, before Bare works on the game it prepared.
    void SetUp() override {
        GameTest::SetUp();
        Bare();
    }
    // An actor of the given kind with one looping or stopping sequence.
    Actor& Make(Actor& a, TextureRow row, const char* name, double duration, std::int32_t next) {
        // The reset has to come before the definition: it empties the slots, so the new sequence
        // lands in slot 0, the number by which the tests play it.
        ResetActor(a, Tex(row));
        DefineSequence(a, name, duration, next, 1, 0, 1, 2, 3);
        return a;
    }
};
} // namespace

// ---- Reset --------------------------------------------------------------------------------
TEST_F(ActorTest, ResetKeepsTheLastFrameAndTheJumpAndClearsTheRest) {
    // Each field gets a value that differs from its default, so a field that was kept can be told
    // from one that was set again. The cooldown survives because a ghoul is reset here; a shaman
    // would draw a new one.
    Actor& a = w.opponent;
    a.currentFrame = 7;
    a.jumping = 1;
    a.jumpAngle = 33.0;
    a.spellCooldown = 1.5;
    a.hitPoints = 9;
    a.knockbackSpeed = 300;
    ResetActor(a, Tex(kTexGhoul));
    EXPECT_EQ(a.currentFrame, 7);
    EXPECT_EQ(a.jumping, 1);
    EXPECT_EQ(a.jumpAngle, 33.0);
    EXPECT_EQ(a.spellCooldown, 1.5);
    EXPECT_EQ(a.hitPoints, 1);
    EXPECT_EQ(a.knockbackSpeed, 0.0f);
    EXPECT_EQ(a.thinkDelayMax, 1.0);
    EXPECT_EQ(a.dashInterval, 0.5);
    EXPECT_EQ(a.currentSequence, -1);
    // The table is checked at slot 9 too, so a reset that cleared only the first slots would show
    // up here.
    EXPECT_EQ(a.sequences[9].frames[0], -1);
    EXPECT_EQ(a.sequences[9].hitFrame, -1);
}

// Whatever ids a host hands out (in order, far apart, negative, near the top
// of the range, or one id for two textures), each texture tells its kind, the
// first of the kinds below winning a shared id; any other id is another thing
// and -1 is none.
TEST_F(ActorTest, KindsAreToldByTextureWhateverIdsTheHostHandsOut) {
    // The id rule is a plain function pointer; the lambdas below capture nothing and therefore
    // convert to it.
    struct Layout {
        const char* name;
        TextureId (*id)(int row);
    };
    // The layouts reach both ways of KindOf. In order, ids 1 to 41 all lie in the 128-entry array;
    // far apart, only id 7 does and the rest are probed. The negative ids run down to -160, which
    // becomes entry 0. Near the top, the array's later entries pass the largest 32-bit value,
    // which is why its ids are formed with unsigned sums.
    const Layout layouts[] = {
        {"in order", [](int row) { return row + 1; }},
        {"far apart", [](int row) { return 1000 * row + 7; }},
        {"negative", [](int row) { return -40 - 3 * row; }},
        {"near the top", [](int row) { return 2147483600 + row; }},
        {"two a texture", [](int row) { return 5 + row / 2; }},
    };
    // This is a second copy of the kind table, because the one in world.cpp is private to that
    // file. A new kind, or a change of order there, has to be made here as well.
    struct KindRow {
        TextureRow row;
        Kind kind;
    };
    // In the order that decides a shared id.
    constexpr KindRow kinds[] = {
        {kTexTobrin, Kind::Hero},
        {kTexMalvek, Kind::Boss},
        {kTexGhoul, Kind::Ghoul},
        {kTexFireElf, Kind::FireElf},
        {kTexGobbler, Kind::Gobbler},
        {kTexGobblerShieldLow, Kind::GobblerShieldLow},
        {kTexGobblerShieldHigh, Kind::GobblerShieldHigh},
        {kTexGobblerPirate, Kind::GobblerPirate},
        {kTexSnake, Kind::Snake},
        {kTexBloodbat, Kind::Bloodbat},
        {kTexBarrel, Kind::Barrel},
        {kTexSkeleton, Kind::Skeleton},
        {kTexNoseGoblin, Kind::NoseGoblin},
        {kTexNoseGoblinShaman, Kind::NoseGoblinShaman},
        {kTexIsolene, Kind::Isolene},
        {kTexStalactite, Kind::Stalactite},
        {kTexHit, Kind::HitSpark},
        {kTexCritterDie, Kind::CritterSplat},
    };
    for (const Layout& layout : layouts) {
        // The handles are overwritten directly, and KindOf does not read them but the tables
        // derived from them. Without the rebuild after this loop it would still answer for the
        // previous layout.
        for (int row = 0; row < kTextureCount; ++row) {
            w.textures[row] = layout.id(row);
        }
        RebuildKindTable();
        for (int row = 0; row < kTextureCount; ++row) {
            const TextureId id = w.textures[row];
            Kind expected = Kind::Other;
            // A plain scan that stops at the first match serves as the yardstick for the hashed
            // lookup. With two rows to an id, GobblerPirate (row 14) and GobblerShieldLow (row 15)
            // both get 12, and the shield wins because it stands earlier in this list, not because
            // of its row.
            for (const KindRow& k : kinds) {
                if (w.textures[k.row] == id) {
                    expected = k.kind;
                    break;
                }
            }
            EXPECT_EQ(KindOf(id), expected) << layout.name << ", row " << row;
        }
        // In each layout -1 falls outside the array, since the unsigned distance from the first id
        // is 128 or more. The answer therefore comes from the check at the top of ProbeKind.
        EXPECT_EQ(KindOf(-1), Kind::None) << layout.name;
        // Row 46 does not exist, so its id belongs to no texture. In order it is 47, an array
        // entry worked out in advance; far apart it is 46007, and the probe ends at an empty slot,
        // of which there are many with at most 18 of 64 filled.
        EXPECT_EQ(KindOf(layout.id(kTextureCount + 5)), Kind::Other) << layout.name;
    }
    // The shared ids above did decide: the hero's row comes before Malvek's.
    EXPECT_EQ(KindOf(w.textures[kTexMalvek]), Kind::Hero);
}

TEST_F(ActorTest, AShamanCoolsItsSpellForHalfASecondToTwoAndAHalf) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        SeedRandom(seed);
        ResetActor(w.opponent, Tex(kTexNoseGoblinShaman));
        // The cooldown is drawn in whole tenths of a second, so ten times its value must be close
        // to an integer. The small tolerances allow for tenths that have no exact binary form.
        const double tenths = w.opponent.spellCooldown * 10.0;
        EXPECT_GE(w.opponent.spellCooldown, 0.5 - 1e-9);
        EXPECT_LE(w.opponent.spellCooldown, 2.5 + 1e-9);
        EXPECT_NEAR(tenths, std::round(tenths), 1e-9);
    }
}

TEST_F(ActorTest, BarrelCopiesNeverHaveTwoNearGaps) {
    // These count the first gaps of each sort over all seeds. The checks at the end need both, or
    // the rule about near gaps could pass without ever being exercised.
    int near = 0;
    int far = 0;
    for (std::uint32_t seed = 0; seed < 500; ++seed) {
        SeedRandom(seed);
        ResetActor(w.opponent, Tex(kTexBarrel));
        const Actor& a = w.opponent;
        ASSERT_GE(a.copyCount, 0);
        ASSERT_LE(a.copyCount, 2);
        if (a.copyCount == 0) {
            EXPECT_EQ(a.copyGap1, 0);
            continue;
        }
        // A gap is either near, 55 to 80, or far, 175 to 250; nothing between the two bands is
        // accepted.
        const bool firstNear = a.copyGap1 >= 55 && a.copyGap1 <= 80;
        EXPECT_TRUE(firstNear || (a.copyGap1 >= 175 && a.copyGap1 <= 250)) << a.copyGap1;
        (firstNear ? near : far) += 1;
        if (a.copyCount == 2) {
            // A near first gap forces the second to be far, while after a far one either band will
            // do.
            if (firstNear) {
                EXPECT_GE(a.copyGap2, 175);
                EXPECT_LE(a.copyGap2, 250);
            } else {
                EXPECT_TRUE((a.copyGap2 >= 55 && a.copyGap2 <= 80) || (a.copyGap2 >= 175 && a.copyGap2 <= 250));
            }
        } else {
            EXPECT_EQ(a.copyGap2, 0);
        }
    }
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
}

TEST_F(ActorTest, ResettingAnotherKindDrawsNoRandomNumber) {
    SeedRandom(77);
    ResetActor(w.opponent, Tex(kTexGhoul));
    ResetActor(w.opponent, -1);
    // The state still equals the seed, so neither reset made a draw. A stray draw would shift
    // every later random result for the same seed.
    EXPECT_EQ(w.randomState, 77u);
}

// ---- Sequences ----------------------------------------------------------------------------
TEST_F(ActorTest, DefineSequenceFillsTheLowestFreeSlotAndRefusesWhenFull) {
    Actor& a = w.opponent;
    ResetActor(a, Tex(kTexGhoul));
    for (int i = 0; i < kSequenceSlots; ++i) {
        // Each slot gets its own first frame and duration, so an overwritten or misplaced slot
        // would be noticed in the comparison below.
        EXPECT_TRUE(DefineSequence(a, "Walk Forward", 0.1 * (i + 1), i, 0, i));
    }
    // A full copy is taken before the refused call, to prove that the refusal changes no slot.
    const Actor before = a;
    EXPECT_FALSE(DefineSequence(a, "Extra", 1.0, 0, 1, 5));
    for (int i = 0; i < kSequenceSlots; ++i) {
        EXPECT_EQ(a.sequences[i].frames[0], before.sequences[i].frames[0]);
        EXPECT_EQ(a.sequences[i].frameDuration, before.sequences[i].frameDuration);
    }
    EXPECT_EQ(FindSequence(a, "Extra"), -1);
}

TEST_F(ActorTest, ElevenFramesHaveNoClosingMarkAndAllPlay) {
    Actor& a = w.opponent;
    ResetActor(a, Tex(kTexGhoul));
    DefineSequence(a, "Long", 0.1, -1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    EXPECT_EQ(SequenceLength(a.sequences[0]), 11);
    PlaySequence(a, 0);
    w.FrameElapsed = 0.1;
    // PlaySequence already shows frame 0, so ten updates bring frame 10, the last. The eleventh
    // update ends the sequence, and with a follow-up of -1 the actor keeps that frame while its
    // current sequence becomes -1.
    for (int i = 0; i < 10; ++i) {
        UpdateActor(a);
    }
    EXPECT_EQ(a.currentFrame, 10);
    EXPECT_EQ(a.currentSequence, 0);
    UpdateActor(a);
    EXPECT_EQ(a.currentSequence, -1);
    EXPECT_EQ(a.currentFrame, 10);
}

TEST_F(ActorTest, NamesAreComparedWithoutLetterCase) {
    Actor& a = w.opponent;
    ResetActor(a, Tex(kTexGhoul));
    DefineSequence(a, "Walk Forward", 0.2, 0, 1, 0, 1);
    DefineSequence(a, "Idle", 0.2, 1, 1, 4, 5);
    EXPECT_EQ(FindSequence(a, "IDLE"), 1);
    EXPECT_EQ(FindSequence(a, "walk forward"), 0);
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_EQ(FindSequence(a, "Idl"), -1);
    EXPECT_EQ(PlaySequenceNamed(a, "idle"), 1);
    // The first frame shows as soon as the sequence is played, before any update.
    EXPECT_EQ(a.currentFrame, 4);
    EXPECT_EQ(PlaySequenceNamed(a, "Missing"), -1);
}

TEST_F(ActorTest, PlaySequenceRefusesSlotsOutsideTheTableOrUndefined) {
    Actor& a = w.hero;
    ResetActor(a, Tex(kTexTobrin));
    DefineSequence(a, "Attack High", 0.12, 0, 0, 5, 6);
    // 10 and -1 lie outside the table, while 1 and 9 are slots inside it that hold no sequence. A
    // refusal returns -1, makes no sound and leaves the current sequence alone.
    for (const std::int32_t slot : {10, -1, 1, 9}) {
        EXPECT_EQ(PlaySequence(a, slot), -1) << slot;
    }
    EXPECT_TRUE(host.calls().empty()) << Dump();
    EXPECT_EQ(a.currentSequence, -1);
}

TEST_F(ActorTest, StartAndDeathSoundsFollowTheKind) {
    struct Case {
        TextureRow row;
        const char* name;
        const char* sound; // nullptr: silent
    };
    // The ghoul's attack is silent at its start because its sound belongs to the hit frame, tested
    // further down. The lower-case row shows that letter case does not matter here either.
    const Case cases[] = {
        {kTexTobrin, "Attack High", "Media\\Attack_Tobrin.wav"},
        {kTexTobrin, "attack low", "Media\\Attack_Tobrin.wav"},
        {kTexTobrin, "Die", "Media\\Die_Tobrin.wav"},
        {kTexMalvek, "Attack Medium", "Media\\Attack_Malvek.wav"},
        {kTexMalvek, "Die", "Media\\Die_Malvek.wav"},
        {kTexGhoul, "Attack", nullptr},
        {kTexGhoul, "Die", "Media\\Die_Ghoul.wav"},
        {kTexGobbler, "Die", "Media\\Die_Gobbler.wav"},
        {kTexGobblerShieldLow, "Die", "Media\\Die_Gobbler.wav"},
        {kTexGobblerShieldHigh, "Die", "Media\\Die_Gobbler.wav"},
        {kTexGobblerPirate, "Die", "Media\\Die_Gobbler.wav"},
        {kTexNoseGoblin, "Die", "Media\\Die_NoseGoblin.wav"},
        {kTexNoseGoblinShaman, "Die", "Media\\Die_Shaman.wav"},
        {kTexSkeleton, "Die", "Media\\Die_Skeleton.wav"},
        {kTexSnake, "Die", "Media\\Die_Snake.wav"},
        {kTexFireElf, "Die", "Media\\Receive_Hit_Archer.wav"},
        {kTexBloodbat, "Die", nullptr},
        {kTexBarrel, "Die", nullptr},
        {kTexTobrin, "Idle", nullptr},
    };
    for (const Case& c : cases) {
        // The recorded calls are emptied for each case, so the first call found below belongs to
        // this case.
        host.clear();
        Actor& a = w.opponent;
        ResetActor(a, Tex(c.row));
        DefineSequence(a, c.name, 0.1, -1, 0, 0);
        EXPECT_EQ(PlaySequence(a, 0), 0);
        const std::vector<std::string> sounds = Sounds();
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty()) << c.name << " " << Dump();
        } else {
            ASSERT_EQ(sounds.size(), 1u) << c.name;
            EXPECT_EQ(sounds[0], c.sound);
            EXPECT_EQ(host.calls()[0].volume, 1000.0f);
        }
    }
}

// ---- Placement --------------------------------------------------------------------------------
TEST_F(ActorTest, TheHerosPositionRequestsTheNextLevelStrictlyBeyond5000) {
    struct Case {
        std::int32_t level;
        float x;
        std::int32_t opponents;
        std::int32_t finalCalled;
        std::int32_t expected;
    };
    // With the final opponent called, x 5000.5 requests level 2 but exactly 5000 does not. Sixteen
    // spawns do so even at x 300. Without the final opponent even x 6000 requests nothing, and
    // level 4 has no successor.
    const Case cases[] = {
        {1, 5000.0f, 15, 1, 0}, {1, 5000.5f, 0, 1, 2}, {2, 5001.0f, 0, 1, 3}, {3, 5001.0f, 0, 1, 4},
        {4, 5001.0f, 0, 1, 0},  {1, 300.0f, 16, 1, 2}, {1, 6000.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        w.level = c.level;
        // A request left over from the case before would hide one that failed to come.
        w.nextLevel = 0;
        w.opponentsThisLevel = c.opponents;
        w.finalOpponentCalled = c.finalCalled;
        SetPosition(w.hero, c.x, 395.0f);
        EXPECT_EQ(w.nextLevel, c.expected) << c.level << " " << c.x;
    }
    w.level = 1;
    w.nextLevel = 0;
    w.finalOpponentCalled = 1;
    // The same move by another actor requests nothing; only the hero's position counts.
    SetPosition(w.opponent, 9000.0f, 395.0f);
    EXPECT_EQ(w.nextLevel, 0);
}

// ---- Frame timing ------------------------------------------------------------------------------
TEST_F(ActorTest, AFrameEndsWhenTheTimerReachesTheDurationAndKeepsTheOvershoot) {
    Actor& a = Make(w.opponent, kTexGhoul, "Walk Forward", 0.12, 0);
    PlaySequence(a, 0);
    // With 0.1 a step and 0.12 a frame, the first update is too short. The second reaches 0.2,
    // moves on and keeps 0.08; the third reaches 0.18 and moves on again. Were the overshoot
    // dropped, the third would stay on frame 1.
    w.FrameElapsed = 0.1;
    UpdateActor(a);
    EXPECT_EQ(a.framePosition, 0);
    UpdateActor(a);
    EXPECT_EQ(a.framePosition, 1);
    EXPECT_NEAR(a.frameTimer, 0.08, 1e-6);
    UpdateActor(a);
    EXPECT_EQ(a.framePosition, 2);
}

TEST_F(ActorTest, ALateFrameIsNotCaughtUp) {
    Actor& a = Make(w.opponent, kTexGhoul, "Walk Forward", 0.05, 0);
    PlaySequence(a, 0);
    // A step of 0.1 covers two frames of 0.05, yet each update moves on by one only. The
    // remainder, a whole frame long, is dropped, so the timer is back at 0 each time.
    w.FrameElapsed = 0.1;
    for (int i = 1; i <= 3; ++i) {
        UpdateActor(a);
        EXPECT_EQ(a.framePosition, i);
        EXPECT_EQ(a.frameTimer, 0.0);
    }
}

// ---- Hit frames -------------------------------------------------------------------------------
TEST_F(ActorTest, StrikeSoundsAndThrowsComeAtTheHitFrame) {
    struct Case {
        TextureRow row;
        const char* sound; // nullptr: silent
        bool throws;
    };
    const Case cases[] = {
        {kTexSkeleton, "Media\\Attack_Skeleton.wav", true},
        {kTexNoseGoblin, "Media\\Attack_Nose_Goblin.wav", true},
        {kTexNoseGoblinShaman, "Media\\Attack_Nose_Goblin.wav", false}, // its spell is still cooling
        {kTexFireElf, "Media\\Attack_Archer.wav", true},
        {kTexGobblerPirate, "Media\\Attack_Gobbler_Sword.wav", false},
        {kTexGobbler, "Media\\Attack_Gobbler_Swing.wav", false},
        {kTexGobblerShieldLow, "Media\\Attack_Gobbler_Swing.wav", false},
        {kTexGobblerShieldHigh, "Media\\Attack_Gobbler_Swing.wav", false},
        {kTexSnake, "Media\\Attack_Snake.wav", false},
        {kTexGhoul, "Media\\Attack_Ghoul.wav", false},
        {kTexMalvek, nullptr, false},
    };
    for (const Case& c : cases) {
        host.clear();
        Actor& a = w.opponent;
        ResetActor(a, Tex(c.row));
        // The wait is set by hand because the shaman's reset draws a random one. At 1.0 it
        // outlasts the two steps of 0.1, so the shaman strikes without throwing.
        a.spellCooldown = 1.0;
        DefineSequence(a, "Attack", 0.1, -1, 1, 4, 5, 6);
        SetHitFrame(0, a, 1, kHeightMedium);
        a.sequences[0].hasHitFrame = 1; // set directly: the roster's helper is tested with the roster
        a.sequences[0].hitFrame = 1;
        SetPosition(a, 2000.0f, 395.0f);
        // The projectile is put far from the actor, so finding it at the actor's x of 2000
        // afterwards proves a throw.
        a.projectileX = -400.0f;
        PlaySequence(a, 0);
        // This second clearing drops the sound some kinds make when an attack starts, as Malvek
        // does, and leaves only what the hit frame brings.
        host.clear();
        w.FrameElapsed = 0.1;
        UpdateActor(a);
        EXPECT_TRUE(Sounds().empty()) << "frame 0 is no hit frame";
        // The first update moved on from position 0 to position 1 in silence. The strike comes
        // with this one, which begins on the hit frame.
        UpdateActor(a);
        const std::vector<std::string> sounds = Sounds();
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty()) << Dump();
        } else {
            ASSERT_EQ(sounds.size(), 1u) << c.sound;
            EXPECT_EQ(sounds[0], c.sound);
        }
        EXPECT_EQ(a.projectileX == 2000.0f, c.throws) << c.sound;
    }
}

TEST_F(ActorTest, TheHerosHighAttackRunsItsFramesThenReturnsToIdle) {
    // 0.12 as a float falls just short of the 0.12 s duration; 0.125 is exact.
    w.FrameElapsed = 0.125;
    Actor& hero = w.hero;
    ResetActor(hero, Tex(kTexTobrin));
    DefineSequence(hero, "Idle", 0.2, 0, 1, 20, 21, 22, 23);
    DefineSequence(hero, "Attack High", 0.12, 0, 0, 5, 6, 7, 8);
    hero.sequences[1].hasHitFrame = 1;
    hero.sequences[1].hitFrame = 2;
    hero.sequences[1].attackMask = kHeightHigh;
    PlaySequence(hero, 1);
    // Frame 5 is missing because PlaySequence shows it at once. The fourth update ends the attack
    // and shows the first frame of Idle, 20, in the same step, so no empty frame comes between.
    const std::vector<int> frames = {6, 7, 8, 20};
    for (const int f : frames) {
        UpdateActor(hero);
        EXPECT_EQ(hero.currentFrame, f);
    }
    EXPECT_EQ(hero.currentSequence, 0);
}

// ---- End rules ----------------------------------------------------------------------------------
TEST_F(ActorTest, TheCritterSplatGoesWhenItsSequenceEndsEvenWithAFollowUp) {
    Actor& a = Make(w.critterSplat, kTexCritterDie, "Idle", 0.2, 0);
    PlaySequence(a, 0);
    w.FrameElapsed = 0.2;
    // Three updates reach the last of the four frames with the splat still there. The fourth ends
    // the sequence and sets the texture to -1, although the follow-up of 0 would start it again
    // for other actors.
    for (int i = 0; i < 3; ++i) {
        UpdateActor(a);
        EXPECT_EQ(a.textureId, Tex(kTexCritterDie));
    }
    UpdateActor(a);
    EXPECT_EQ(a.textureId, -1);
    EXPECT_EQ(a.currentSequence, -1);
}

TEST_F(ActorTest, AStalactiteGoesOnlyAtTheEndOfASequenceWithoutFollowUp) {
    Actor& a = w.stalactites[0];
    ResetActor(a, Tex(kTexStalactite));
    DefineSequence(a, "Idle", 0.1, 0, 1, 0, 1);
    DefineSequence(a, "Impact", 0.1, -1, 1, 11, 12);
    PlaySequence(a, 0);
    w.FrameElapsed = 0.1;
    // Five updates pass the end of the two-frame Idle twice, and its follow-up restarts it each
    // time, so the stalactite stays. Impact has no follow-up, and its end, two updates later,
    // removes it.
    for (int i = 0; i < 5; ++i) {
        UpdateActor(a);
    }
    EXPECT_EQ(a.textureId, Tex(kTexStalactite));
    PlaySequence(a, 1);
    UpdateActor(a);
    UpdateActor(a);
    EXPECT_EQ(a.textureId, -1);
}

TEST_F(ActorTest, TheHerosDeathEndsTheGameAndHeStaysOnHisLastFrame) {
    // The mode has to be something other than game over, since EnterGameOver returns at once when
    // the game is already in it.
    w.GameMode = kPlaying;
    Actor& hero = w.hero;
    ResetActor(hero, Tex(kTexTobrin));
    DefineSequence(hero, "Die", 0.12, -1, 0, 0, 1, 2, 3, 4, 9, 14, 19);
    hero.hitPoints = 0;
    PlaySequence(hero, 0);
    // This drops the death sound made by PlaySequence, so the calls counted below come from the
    // end of the sequence alone.
    host.clear();
    w.FrameElapsed = 0.125;
    // Seven updates reach the eighth and last frame, 19, without a call to the host. Only the next
    // one, which ends the sequence, enters the game-over mode.
    for (int i = 0; i < 7; ++i) {
        UpdateActor(hero);
    }
    EXPECT_TRUE(host.calls().empty());
    UpdateActor(hero);
    // The order matters as well as the number: EnterGameOver stops the music before it plays its
    // own sound.
    ASSERT_EQ(host.calls().size(), 2u) << Dump();
    EXPECT_EQ(host.calls()[0].op, HostOp::StopSound);
    EXPECT_EQ(host.calls()[1].text, "Media/Game_Over.mp3");
    EXPECT_EQ(w.GameMode, kGameOver);
    EXPECT_EQ(hero.currentFrame, 19);
    EXPECT_EQ(hero.currentSequence, -1);
}

TEST_F(ActorTest, IsoleneHoldsTheLastFrameOfHerSmile) {
    Actor& a = w.Isolene;
    ResetActor(a, Tex(kTexIsolene));
    DefineSequence(a, "Idle", 0.2, 0, 1, 0, 1, 2, 3);
    DefineSequence(a, "Smile", 0.2, -1, 1, 4, 5, 6, 7);
    PlaySequence(a, 1);
    w.FrameElapsed = 0.2;
    // Twelve updates go well past the four frames. Unlike other sequences without a follow-up,
    // this one stays current, on its last position, and is not set to -1.
    for (int i = 0; i < 12; ++i) {
        UpdateActor(a);
    }
    EXPECT_EQ(a.currentSequence, 1);
    EXPECT_EQ(a.currentFrame, 7);
    EXPECT_EQ(a.framePosition, 3);
}

// ---- Jump arc --------------------------------------------------------------------------------------
TEST_F(ActorTest, AJumpPeaksAt310AndLandsOnExactly395AfterOneSecond) {
    Actor& hero = w.hero;
    ResetActor(hero, Tex(kTexTobrin));
    SetPosition(hero, 180.0f, 395.0f);
    hero.jumping = 1;
    hero.jumpBaseY = 395.0f;
    hero.jumpAngle = 0.0;
    w.FrameElapsed = 0.05;
    float top = 395.0f;
    int frames = 0;
    // The limit of 100 keeps a jump that never lands from hanging the test; the frame count below
    // then fails instead.
    while (hero.jumping != 0 && frames < 100) {
        UpdateActor(hero);
        ++frames;
        // Screen y grows downward, so the top of the jump is the smallest y: 85 above the ground,
        // reached at frame 10, half a second in.
        top = std::min(top, hero.y);
        if (frames == 10) {
            EXPECT_EQ(hero.y, 310.0f);
        }
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(top, 310.0f);
    EXPECT_EQ(hero.y, 395.0f);
}

// ---- Drawing -------------------------------------------------------------------------------------------
TEST_F(ActorTest, ActorsAreDrawnRelativeToTheHeroWhoStandsAt180) {
    SetPosition(w.hero, 1000.0f, 395.0f);
    w.hero.textureId = Tex(kTexTobrin);
    w.hero.currentFrame = 21;
    ResetActor(w.opponent, Tex(kTexBarrel));
    w.opponent.copyCount = 2;
    w.opponent.copyGap1 = 60;
    w.opponent.copyGap2 = 200;
    w.opponent.currentFrame = 3;
    SetPosition(w.opponent, 1500.0f, 400.0f);
    DrawActor(w.hero);
    DrawActor(w.opponent);
    const std::vector<HostCall> draws = Calls(HostOp::DrawSprite);
    ASSERT_EQ(draws.size(), 4u) << Dump();
    EXPECT_EQ(draws[0].x, 180.0f);
    EXPECT_EQ(draws[0].frame, 21);
    // The opponent stands at 1500 - 1000 + 180 = 680. The first copy is 60 further on, at 740, and
    // the second gap counts from that copy, not from the original: 740 + 200 = 940.
    const float xs[] = {680.0f, 740.0f, 940.0f};
    for (int i = 0; i < 3; ++i) {
        const HostCall& d = draws[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(d.x, xs[i]);
        EXPECT_EQ(d.y, 400.0f);
        EXPECT_EQ(d.frame, 3);
        EXPECT_EQ(d.colour, 0xFFFFFFFFu);
        EXPECT_EQ(d.scaleX, 1.0f);
        EXPECT_EQ(d.angle, 0.0f);
        EXPECT_EQ(d.u1, 1.0f);
    }
}

TEST_F(ActorTest, AStalactiteFadesInOverFourThirdsOfASecond) {
    Actor& a = w.stalactites[0];
    ResetActor(a, Tex(kTexStalactite));
    w.FrameElapsed = 0.1;
    std::vector<std::uint32_t> opacities;
    // Drawing alone moves the fade on, with no update between. Each draw adds 0.075 for a step of
    // 0.1, so full opacity comes after 4/3 of a second.
    for (int i = 0; i < 16; ++i) {
        DrawActor(a);
    }
    for (const HostCall& c : Calls(HostOp::DrawSprite)) {
        opacities.push_back(c.colour >> 24);
    }
    EXPECT_EQ(opacities[0], 19u); // 0.075 of 255
    // The thirteenth draw has 13 x 0.075 = 0.975, and 248.625 is cut to 248. The fourteenth would
    // be 1.05 and is held at 255, so the top byte never wraps round.
    EXPECT_EQ(opacities[12], 248u);
    EXPECT_EQ(opacities[13], 255u);
    EXPECT_EQ(opacities[15], 255u);
    EXPECT_EQ(Calls(HostOp::DrawSprite)[0].colour & 0xFFFFFFu, 0xFFFFFFu);
}
