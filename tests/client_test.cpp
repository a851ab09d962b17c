// The client object, the score store, the shown score's count-up, the game
// over hand-over, the module-load state and start-up.
#include <climits>

#include "fixture.h"

// ---- Score store ----------------------------------------------------------------
TEST_F(GameTest, ScoreStoreRoundTripsAndIsNeverHeldPlain) {
    // The values cover zero, both sides of a byte border, the largest 16-bit number, negatives and
    // the two ends of the 32-bit range, where a narrow or sign-losing encoding would show.
    for (const std::int32_t score : {0, 1, 255, 256, 65535, 123456789, INT_MAX, -1, -5000, INT_MIN}) {
        SetScore(score);
        EXPECT_EQ(GetScore(), score);
        // The stored word must differ from the score for each value tried, 0 and -1 included, so
        // an encoding that leaves one of them as it is fails here.
        EXPECT_NE(ScoreWord(), static_cast<std::uint32_t>(score)) << score;
    }
}

// ---- Count-up of the shown score ----------------------------------------------------
TEST_F(GameTest, ShownScoreClosesBySixtyFifteenThenOnePointATenth) {
    Bare();
    w.FrameElapsed = 0.1;
    SetScore(100);
    std::vector<std::int32_t> shown;
    // Three frames reach 90: gaps of 100, 40 and 25 narrow by 60, 15 and 15. The last ten points
    // go singly, so the eleven frames left allow one in which the clock has not yet passed 0.1 s.
    for (int i = 0; i < 14; ++i) {
        RenderFrameSteps();
        shown.push_back(w.DisplayedScore);
    }
    // 60, 75, 90, then the clock must pass 0.1 s strictly before each point.
    EXPECT_EQ(shown[0], 60);
    EXPECT_EQ(shown[1], 75);
    EXPECT_EQ(shown[2], 90);
    EXPECT_EQ(shown.back(), 100);
    // A frame may add one point or none here. The check on the last entry makes sure the count
    // still arrives at 100.
    for (std::size_t i = 3; i < shown.size(); ++i) {
        EXPECT_LE(shown[i] - shown[i - 1], 1);
    }
}

TEST_F(GameTest, CountUpGapsAreStrict) {
    Bare();
    w.FrameElapsed = 0.1;
    struct Case {
        std::int32_t shown, score, expected;
    };
    // Each row is one frame of 0.1 s. In the last row the gap is 130, so the shown score moves by
    // 60, from -100 to -40, crossing no special case for negatives.
    const Case cases[] = {
        {0, 60, 15},  // a gap of exactly 60 narrows by 15
        {0, 61, 60},  // wider than 60 narrows by 60
        {0, 15, 1},   // a gap of exactly 15 goes by single points (0.1 as a float is just over 0.1)
        {0, 16, 15},  //
        {50, 40, 50}, // never goes down
        {-100, 30, -40},
    };
    for (const Case& c : cases) {
        SetScore(c.score);
        w.DisplayedScore = c.shown;
        // Without this, time left from the row before could let a single point come early or late.
        w.CountUpClock = 0;
        RenderFrameSteps();
        EXPECT_EQ(w.DisplayedScore, c.expected) << c.shown << " -> " << c.score;
    }
}

// Both ends guard the arithmetic of the comparisons. With the score at INT_MIN, a test such as
// score - 60 > shown would overflow and could wrap to a large positive number, starting a count-up
// that must not happen.
TEST_F(GameTest, CountUpComparisonsHoldAtTheEdgesOfTheScore) {
    Bare();
    w.FrameElapsed = 0.1;
    SetScore(INT_MIN);
    w.DisplayedScore = 0;
    RenderFrameSteps();
    EXPECT_EQ(w.DisplayedScore, 0);
    SetScore(INT_MAX);
    w.DisplayedScore = INT_MAX - 60;
    RenderFrameSteps();
    // The gap is exactly 60, so the narrower step of 15 applies: INT_MAX - 60 + 15 is INT_MAX -
    // 45.
    EXPECT_EQ(w.DisplayedScore, INT_MAX - 45);
}

// ---- Game over --------------------------------------------------------------------------
TEST_F(GameTest, EnterGameOverStopsTheMusicAndPlaysTheGameOverSound) {
    Bare();
    w.GameMode = kPlaying;
    EnterGameOver();
    // The order counts as well as the number: the music stops first, then the game over sound
    // plays. The paths are compared letter for letter, and the two use different separators.
    ASSERT_EQ(host.calls().size(), 2u) << Dump();
    EXPECT_EQ(host.calls()[0].op, HostOp::StopSound);
    EXPECT_EQ(host.calls()[0].text, "Media\\Music_01.mp3");
    EXPECT_EQ(host.calls()[1].op, HostOp::PlaySound);
    EXPECT_EQ(host.calls()[1].text, "Media/Game_Over.mp3");
    EXPECT_EQ(host.calls()[1].volume, 1000.0f);
    EXPECT_EQ(w.GameMode, kGameOver);
    EXPECT_EQ(w.GameOverCountdown, 2.0);

    host.clear();
    // A value other than the starting 2.0 shows whether a second call restarts the countdown. Once
    // the mode is kGameOver the call must change nothing, or repeated calls would put off the end
    // and replay the sound.
    w.GameOverCountdown = 1.0;
    EnterGameOver();
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(w.GameOverCountdown, 1.0);
}

TEST_F(GameTest, EndGameComesOnTheTwentiethTenthAndEveryFrameAfterWithTheRealScore) {
    Bare();
    w.GameMode = kPlaying;
    SetScore(5000);
    w.DisplayedScore = 0;
    w.FrameElapsed = 0.1;
    EnterGameOver();
    host.clear();
    // Nineteen frames of 0.1 s use up 1.9 s of the 2.0 s countdown, so EndGame must not come yet.
    // The twentieth frame uses up the rest.
    for (int frame = 1; frame <= 19; ++frame) {
        RenderFrameSteps();
        EXPECT_EQ(host.count(HostOp::EndGame), 0u) << "frame " << frame;
    }
    RenderFrameSteps();
    ASSERT_EQ(host.count(HostOp::EndGame), 1u);
    EXPECT_EQ(host.lastEndGameScore(), 5000);
    // The shown score gains at most 60 a frame, so twenty frames bring it to 1200 at most. The
    // 5000 handed to the host therefore comes from the score store.
    EXPECT_LT(w.DisplayedScore, 5000); // the shown score still lags
    // EndGame is sent again on each later frame, not once, so two more frames make three calls.
    RenderFrameSteps();
    RenderFrameSteps();
    EXPECT_EQ(host.count(HostOp::EndGame), 3u);
}

// ---- Module load and start-up --------------------------------------------------------------
TEST_F(GameTest, BeforeInitializeEveryActorIsAbsentAndEveryHandleIsNone) {
    // A textureId of -1 marks an actor as absent. Zero-filled defaults would fail here, as 0 does
    // not mean "none".
    for (const Actor* a : {&w.hero, &w.opponent, &w.hitSpark, &w.critterSplat, &w.Isolene, &w.bossFigure,
                           &w.stalactites[0], &w.stalactites[1], &w.stalactites[2]}) {
        EXPECT_EQ(a->textureId, -1);
    }
    for (const TextureId t : w.textures) {
        EXPECT_EQ(t, -1);
    }
    EXPECT_EQ(w.level, 1);
    EXPECT_EQ(w.GameMode, kStarting);
    EXPECT_EQ(*w.musicPath, "Media\\Music_01.mp3");
}

TEST_F(GameTest, SlotsBeforeInitializeOrWithNoHostDoNothing) {
    IMiniGameClient* client = TheClient();
    // A null host still gets a true result, but it leaves the client without a host, so the calls
    // after it must be ignored too.
    EXPECT_TRUE(client->Initialize(nullptr, 0, 0));
    EXPECT_TRUE(client->Update(0.05));
    EXPECT_TRUE(client->RenderFrame());
    EXPECT_TRUE(client->HandleKey(kMessageKeyDown, kKeyRight));
    EXPECT_TRUE(client->HandleMouse(kMessageLeftPress, 0, 740, 550));
    EXPECT_TRUE(client->QueryFlag());
    // True results alone prove little. These are fields the calls above would have written: the
    // 0.05 s from Update, the walk direction from the key and the pointer position from the mouse.
    EXPECT_EQ(w.FrameElapsed, 0.0);
    EXPECT_EQ(w.hero.walkDirection, 0);
    EXPECT_EQ(w.MousePointer.x, 0.0f);
    EXPECT_EQ(w.GameMode, kStarting);
}

TEST_F(GameTest, InitializeLoadsTheCatalogueInOrderBeforeTheNewGame) {
    Start();
    const std::vector<HostCall> loads = Calls(HostOp::LoadTexture);
    ASSERT_EQ(loads.size(), static_cast<std::size_t>(kTextureCount));
    for (int row = 0; row < kTextureCount; ++row) {
        const TextureCatalogueRow& r = kTextureCatalogue[row];
        const HostCall& c = loads[static_cast<std::size_t>(row)];
        EXPECT_EQ(c.text, r.path);
        EXPECT_EQ(c.mode, r.mode);
        EXPECT_EQ(c.width, r.frameWidth);
        EXPECT_EQ(c.height, r.frameHeight);
        EXPECT_EQ(c.originX, r.originX);
        EXPECT_EQ(c.originY, r.originY);
        EXPECT_EQ(c.left, r.left);
        EXPECT_EQ(c.top, r.top);
        EXPECT_EQ(c.right, r.right);
        EXPECT_EQ(c.bottom, r.bottom);
        EXPECT_EQ(c.columns, r.columns);
        EXPECT_EQ(c.rows, r.rows);
        // The handle the host gives for a row is kept at the same index. Constants such as
        // kTexButtonExit index this array, so moving a catalogue row means moving its constant
        // too.
        EXPECT_EQ(w.textures[row], c.texture);
    }
    // Spot checks against the catalogue as written.
    EXPECT_EQ(loads[0].text, "Media\\Mouse_Pointer.dds");
    EXPECT_EQ(loads[0].width, -1.0f);
    EXPECT_EQ(loads[8].text, "Media\\KV_Tobrin.dds");
    EXPECT_EQ(loads[8].right, 0.9766f);
    // The catalogue holds the rounded 0.9766, while 1000 / 1024 is 0.9765625. Replacing the
    // written number with the exact fraction would change the rectangle sent to the host.
    EXPECT_NE(static_cast<double>(loads[8].right), 1000.0 / 1024.0);
    EXPECT_EQ(loads[14].text, "Media\\Gobbler_Pirate.dds");
    EXPECT_EQ(loads[14].columns, 6);
    EXPECT_EQ(loads[40].text, "Media\\Heart.dds");
    // Every texture is loaded before anything else reaches the host.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTextureCount); ++i) {
        // The list above was filtered by operation, so it would hide other calls in between. Only
        // the raw call log shows that the loads come first without a gap.
        EXPECT_EQ(host.calls()[i].op, HostOp::LoadTexture) << Dump();
    }
    EXPECT_EQ(w.GameMode, kPlaying);
    EXPECT_EQ(w.ExitButton.texture, w.textures[kTexButtonExit]);
    EXPECT_FALSE(w.ExitButton.visible);
    EXPECT_EQ(w.ExitButton.x, 733.0f);
    EXPECT_EQ(w.ExitButton.y, 544.0f);
}

// ---- Sound aliases ------------------------------------------------------------------------------
TEST_F(GameTest, InitializeRegistersTheFourJumpSoundsInOrder) {
    Start();
    const auto it = w.SoundAliasTable.find("Jump_Tobrin");
    ASSERT_NE(it, w.SoundAliasTable.end());
    const std::vector<std::string> expected = {"Media\\Jump_Tobrin_01.wav", "Media\\Jump_Tobrin_02.wav",
                                               "Media\\Jump_Tobrin_03.wav", "Media\\Jump_Tobrin_04.wav"};
    EXPECT_EQ(it->second, expected);
}

TEST_F(GameTest, PickSoundDrawsOnlyWhenThereIsAChoice) {
    AddSoundAlias("One", "a.wav");
    AddSoundAlias("", "x.wav");
    AddSoundAlias("Empty", "");
    // An empty alias name or an empty path adds nothing to the table, so only "One" is left.
    EXPECT_EQ(w.SoundAliasTable.size(), 1u);
    // The state is still 99 after both picks below: a single sound and an unknown alias draw no
    // number, so they do not shift the random sequence for later draws.
    SeedRandom(99);
    EXPECT_EQ(PickSound("One"), "a.wav");
    EXPECT_EQ(PickSound("Missing"), "");
    EXPECT_EQ(w.randomState, 99u); // no random number drawn

    AddSoundAlias("Two", "p.wav");
    AddSoundAlias("Two", "q.wav");
    AddSoundAlias("Two", "p.wav"); // twice the chance for p
    SeedRandom(7);
    // Draws the number that PickSound is about to draw, then seeds again so both start from the
    // same state. The draw modulo three is the index into p, q, p: a draw of 4 gives index 1,
    // q.wav.
    const int r = Random();
    SeedRandom(7);
    EXPECT_EQ(PickSound("Two"), w.SoundAliasTable["Two"][static_cast<std::size_t>(r) % 3]);
}

TEST_F(GameTest, PickSoundReachesEveryJumpSound) {
    Start();
    std::map<std::string, int> seen;
    // With four sounds and 400 picks, missing one by chance is negligible, so a missing name means
    // the index never reaches it.
    for (int i = 0; i < 400; ++i) {
        ++seen[PickSound("Jump_Tobrin")];
    }
    EXPECT_EQ(seen.size(), 4u);
}

// ---- Random generator ------------------------------------------------------------------------------
TEST_F(GameTest, TheGeneratorRepeatsForASeedAndStaysWithinFifteenBits) {
    SeedRandom(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(Random());
        EXPECT_GE(first.back(), 0);
        EXPECT_LE(first.back(), kRandomMax);
    }
    SeedRandom(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random(), first[static_cast<std::size_t>(i)]);
    }
}

TEST_F(GameTest, AFixedSeedReplacesTheClockAtEverySeeding) {
    FixRandomSeed(555);
    SeedRandomFromClock();
    EXPECT_EQ(w.randomState, 555u);
    // The module-load defaults must also drop the fixed seed. SeedRandom(1) then overwrites the
    // state, so a 555 below could not simply be left from the first half.
    ApplyModuleLoadDefaults();
    SeedRandom(1);
    SeedRandomFromClock();
    EXPECT_NE(w.randomState, 555u);
}
