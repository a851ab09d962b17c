// The run driver as a player that pumps its own frames drives it (the window,
// a frontend core): a first screen that waits holds back every frame of the
// game until the first press, so that the game and its recording are those of
// a run that never waited; a state loaded after the end takes the game back
// into play; and the quick slot and the rewind bring back the loaded moment's
// music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "media/game_sound.h"
#include "play/run_driver.h"
#include "raster/raster.h"
#include "ravelmoor/minigame.h"
#include "support.h"

namespace {
RunSettings RunOptions(const std::string& record) {
    RunSettings o;
    o.modulePath = RAVELMOOR_MODULE_PATH;
    o.seed = 3;
    o.seedGiven = true;
    o.recordPath = record;
    return o;
}

// A run of the player's own: right held from the first frame, 180 frames of
// 1/60 s, after `idle` frames shown before the first press; its recording
// and the state --save-state wrote after the game's fifth frame.
std::string PlayedRecording(const std::string& file, bool wait, int idle) {
    RunDriver run;
    const RunDriver::Role role{.playerInput = true, .waitForPlayer = wait, .tellFiles = false};
    RunSettings o = RunOptions(file);
    o.saveStates.push_back(StateSaveRequest{5, file + ".state"}); // after the game's fifth frame
    EXPECT_EQ(run.open(o, role), 0);
    EXPECT_TRUE(run.startGame(GameOutputs{}));
    for (int i = 0; i < idle; ++i) {
        run.step(1.0 / 60.0);
    }
    EXPECT_EQ(run.gameFrame(), wait ? 0 : idle) << "frames of the game while it waited";
    EXPECT_EQ(run.waiting(), wait);
    run.input().key(kMessageKeyDown, kKeyRight);
    run.playerPressed();
    for (int i = 0; i < 180; ++i) {
        run.step(1.0 / 60.0);
    }
    EXPECT_TRUE(run.finishRecording());
    std::string error;
    EXPECT_TRUE(run.finishTrace(error)) << error;
    return ReadText(file) + ReadText(file + ".state");
}
} // namespace

TEST(RunDriver, AFirstScreenThatWaitsSpendsNoFrameOfTheGame) {
    const std::string dir = FreshFolder("run-driver-wait");
    const std::string waited = PlayedRecording(dir + "/waited.replay", true, 90);
    const std::string straight = PlayedRecording(dir + "/straight.replay", false, 0);
    ASSERT_NE(waited.find("\nkey 1 256 39\n"), std::string::npos) << waited.substr(0, 200);
    EXPECT_TRUE(waited == straight) << "the waiting reached the game";
    // A player that did not wait hands the game its idle frames.
    EXPECT_FALSE(PlayedRecording(dir + "/idle.replay", false, 90) == straight);
}

TEST(RunDriver, AStateLoadedAfterTheEndTakesTheGameBackIntoPlay) {
    const std::string dir = FreshFolder("run-driver-end");
    RunDriver run;
    ASSERT_EQ(run.open(RunOptions(""), RunDriver::Role{.playerInput = true}), 0);
    ASSERT_TRUE(run.startGame(GameOutputs{}));
    StateBytes start;
    ASSERT_TRUE(run.saveState(start));
    // Seed 3 with nothing pressed ends from its RenderFrame at frame 2791.
    while (!run.ended() && run.gameFrame() < 3000) {
        run.step(1.0 / 60.0);
    }
    ASSERT_TRUE(run.ended());
    EXPECT_EQ(run.gameFrame(), 2791);
    EXPECT_TRUE(run.finished()) << "a game that ran out of hearts is finished";
    std::string why;
    ASSERT_TRUE(run.loadState(start, why)) << why;
    EXPECT_FALSE(run.ended()) << "the loaded game is in play";
    EXPECT_FALSE(run.finished());
    // Rewound from the end: the ring's newest states lie before it.
    while (!run.ended()) {
        run.step(1.0 / 60.0);
    }
    ASSERT_TRUE(run.rewindStep()); // to the state after the frame before the end
    EXPECT_FALSE(run.ended()) << "rewound before the end";
    run.step(1.0 / 60.0);
    EXPECT_TRUE(run.ended()) << "the game ends again a frame later";
}

// ---- The music of a loaded moment ---------------------------------------------------------
namespace {
constexpr const char* kMusic = "Media\\Music_01.mp3";

// What the player hears of the music, one "play PATH" or "stop PATH" a call.
struct HeardMusic final : GameSound {
    std::vector<std::string> calls;
    void playSound(const std::string&, float) override {}
    void playMusic(const std::string& path, float) override { calls.push_back("play " + path); }
    void stop(const std::string& path) override { calls.push_back("stop " + path); }
    std::vector<std::string> standInNames() const override { return {}; }
    // The calls since the last look.
    std::vector<std::string> since() { return std::exchange(calls, {}); }
};

// A drawn and sounded game of seed 3 with nothing pressed (it runs out of
// hearts, the music stops, and it ends at frame 2791), with the quick slot
// in a folder of its own.
class LoadedMusic : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string dir = FreshFolder(std::string("run-driver-music-") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        notes.write = [](const std::string&) {};
        run = std::make_unique<RunDriver>();
        ASSERT_EQ(run->open(RunOptions(""), RunDriver::Role{.playerInput = true}), 0);
        ASSERT_TRUE(run->startGame(GameOutputs{&notes, &raster, nullptr, &sound}));
        ASSERT_EQ(sound.since(), std::vector<std::string>{std::string("play ") + kMusic});
    }
    void TearDown() override { run.reset(); }
    // Frames until the game has stopped its music (the hearts ran out), and
    // until it has ended.
    void PlayToGameOver() {
        for (int i = 0; i < 4000 && sound.calls.empty(); ++i) {
            run->step(1.0 / 60.0);
        }
        ASSERT_EQ(sound.since(), std::vector<std::string>{std::string("stop ") + kMusic});
    }
    void PlayToTheEnd() {
        for (int i = 0; i < 4000 && !run->ended(); ++i) {
            run->step(1.0 / 60.0);
        }
        ASSERT_TRUE(run->ended());
    }

    Raster raster;
    NoteOnce notes;
    HeardMusic sound;
    std::unique_ptr<RunDriver> run;
};
} // namespace

TEST_F(LoadedMusic, TheQuickSlotBringsBackTheMusicItWasKeptWith) {
    for (int i = 0; i < 600; ++i) {
        run->step(1.0 / 60.0);
    }
    ASSERT_EQ(run->quickSave().key, "Player_StateSaved");
    PlayToGameOver();
    PlayToTheEnd();
    // F9 on the end screen: play goes on with the music.
    ASSERT_EQ(run->quickLoad().key, "Player_StateLoaded");
    run->step(1.0 / 60.0);
    EXPECT_EQ(sound.since(), std::vector<std::string>{std::string("play ") + kMusic});
    // F9 while the music plays: it plays on, not started again.
    ASSERT_EQ(run->quickLoad().key, "Player_StateLoaded");
    run->step(1.0 / 60.0);
    EXPECT_TRUE(sound.since().empty());
    // A slot kept after the music stopped, loaded while it plays (rewound to
    // before the stop): it stops.
    PlayToGameOver();
    ASSERT_EQ(run->quickSave().key, "Player_StateSaved");
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(run->rewindStep());
    }
    run->step(1.0 / 60.0);
    ASSERT_EQ(sound.since(), std::vector<std::string>{std::string("play ") + kMusic});
    ASSERT_EQ(run->quickLoad().key, "Player_StateLoaded");
    run->step(1.0 / 60.0);
    EXPECT_EQ(sound.since(), std::vector<std::string>{std::string("stop ") + kMusic});
}

TEST_F(LoadedMusic, ASlotFromAnotherRunPlaysTheGamesMusic) {
    StateBytes early;
    for (int i = 0; i < 60; ++i) {
        run->step(1.0 / 60.0);
    }
    ASSERT_TRUE(run->saveState(early));
    std::string error;
    ASSERT_TRUE(WriteStateFile(QuickSlotPath(), early, error)) << error;
    PlayToGameOver();
    ASSERT_EQ(run->quickLoad().key, "Player_StateLoaded");
    run->step(1.0 / 60.0);
    EXPECT_EQ(sound.since(), std::vector<std::string>{std::string("play ") + kMusic});
}

TEST_F(LoadedMusic, TheRewindGoesOnWithTheMusicOfTheMomentItReached) {
    PlayToGameOver();
    const long stopped = run->gameFrame();
    PlayToTheEnd();
    // Back into the count-down after the music stopped: it stays off.
    for (long f = run->gameFrame(); f > stopped + 30; --f) {
        ASSERT_TRUE(run->rewindStep());
    }
    EXPECT_TRUE(sound.since().empty()) << "the rewind itself is silent";
    run->step(1.0 / 60.0);
    EXPECT_TRUE(sound.since().empty());
    // Back before it stopped: play goes on with the music.
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(run->rewindStep());
    }
    EXPECT_TRUE(sound.since().empty()) << "the rewind itself is silent";
    run->step(1.0 / 60.0);
    EXPECT_EQ(sound.since(), std::vector<std::string>{std::string("play ") + kMusic});
}
