// The run driver as a player that pumps its own frames drives it (the window,
// a frontend core): a first screen that waits holds back every frame of the
// game until the first press, so that the game and its recording are those of
// a run that never waited; and a state loaded after the end takes the game
// back into play.
#include <gtest/gtest.h>

#include "play/run_driver.h"
#include "ravelmoor/minigame.h"
#include "support.h"

namespace {
Options RunOptions(const std::string& record) {
    Options o;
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
    Options o = RunOptions(file);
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
