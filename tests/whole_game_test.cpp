// The whole game, end to end: from Initialize through the four levels, the
// boss and the rescue, back to the first level with the score and hearts
// kept; and a game lost, with the score handed over two seconds later.
#include <algorithm>
#include <cmath>
#include <functional>

#include "fixture.h"
#include "hero/hero.h"
#include "scripted_player.h"

namespace {
struct Outcome {
    std::vector<int> levels; // each level in the order played
    int rescues = 0;
    bool over = false;
};

class WholeGameTest : public GameTest {
protected:
    // Plays up to `frames` frames of 1/60 s, noting every level switch.
    Outcome Play(long frames, const std::function<bool(const Outcome&)>& stop) {
        Outcome run;
        run.levels.push_back(w.level);
        ScriptedPlayer player(TheClient());
        for (long f = 0; f < frames; ++f) {
            player.Frame();
            Frame(1.0 / 60.0);
            if (w.level != run.levels.back()) {
                run.levels.push_back(w.level);
            }
            if (w.GameMode == kGameOver) {
                run.over = true;
            }
            if (stop(run)) {
                break;
            }
        }
        return run;
    }
};
} // namespace

TEST_F(WholeGameTest, ThroughAllFourLevelsTheBossAndTheRescueAndBackToTheFirst) {
    Start(2);
    long frame = 0;
    int levelBefore = 1;
    long kissFrame = -1;
    std::vector<std::string> fadeSounds;
    std::int32_t scoreAtSwitch = 0;
    std::int32_t heartsAtSwitch = 0;
    host.keepCalls = false;
    host.listener = [&](const HostCall& c) {
        if (c.op == HostOp::PlaySound && c.text == "Media\\Receive_Kiss_Tobrin.wav") {
            kissFrame = frame;
        }
        if (c.op == HostOp::PlaySound && c.text == "Media\\Level_Complete.mp3") {
            fadeSounds.push_back("complete on level " + std::to_string(w.level));
        }
    };
    const Outcome run = Play(60L * 60 * 30, [&](const Outcome& r) {
        ++frame;
        if (w.level != levelBefore) {
            if (levelBefore == 4) {
                scoreAtSwitch = GetScore();
                heartsAtSwitch = w.hero.hitPoints;
            }
            levelBefore = w.level;
        }
        return r.levels.size() >= 5 || r.over;
    });
    ASSERT_FALSE(run.over) << "the scripted player lost on level " << w.level;
    const std::vector<int> expected = {1, 2, 3, 4, 1};
    EXPECT_EQ(run.levels, expected);
    EXPECT_GT(kissFrame, 0) << "the rescue's kiss";
    // Level_Complete ends levels 1 to 3 only; the cave's fade has none.
    const std::vector<std::string> complete = {"complete on level 1", "complete on level 2", "complete on level 3"};
    EXPECT_EQ(fadeSounds, complete);
    // Back on the first level, the score and hearts carried over.
    EXPECT_GT(scoreAtSwitch, 250);
    EXPECT_GT(heartsAtSwitch, 0);
    EXPECT_EQ(w.level, 1);
    EXPECT_EQ(w.hero.x, 180.0f);
    EXPECT_EQ(w.nextLevel, 0);
    EXPECT_EQ(w.Isolene.currentSequence, FindSequence(w.Isolene, "Smile"));
}

TEST_F(WholeGameTest, LosingEveryHeartEndsTheGameAndHandsTheRealScoreOverTwoSecondsLater) {
    Start(9);
    host.keepCalls = false;
    long frame = 0;
    long overFrame = -1;
    std::vector<long> endFrames;
    std::vector<int> endScores;
    std::vector<std::string> overCalls;
    host.listener = [&](const HostCall& c) {
        if (c.op == HostOp::EndGame) {
            endFrames.push_back(frame);
            endScores.push_back(c.score);
        }
        if (overFrame < 0 && c.op == HostOp::PlaySound && c.text == "Media/Game_Over.mp3") {
            overFrame = frame;
        }
        if (overFrame < 0 || frame == overFrame) {
            if (c.op == HostOp::StopSound || (c.op == HostOp::PlaySound && c.text == "Media/Game_Over.mp3")) {
                overCalls.push_back(DescribeCall(c));
            }
        }
    };
    // Stand still and let the opponents do their worst.
    for (; frame < 60L * 60 * 10 && endFrames.size() < 3; ++frame) {
        Frame(1.0 / 60.0);
    }
    ASSERT_GE(overFrame, 0) << "the hero never fell";
    ASSERT_EQ(endFrames.size(), 3u);
    EXPECT_EQ(w.hero.hitPoints, 0);
    EXPECT_EQ(w.GameMode, kGameOver);
    // The music stops, then the game-over sound plays.
    ASSERT_GE(overCalls.size(), 2u);
    EXPECT_EQ(overCalls[overCalls.size() - 2], "StopSound(\"Media\\Music_01.mp3\")");
    EXPECT_EQ(overCalls.back(), "PlaySound(\"Media/Game_Over.mp3\", 1000)");
    // Two seconds of frames later, then on every frame, with the real score.
    EXPECT_EQ(endFrames[0] - overFrame, 120);
    EXPECT_EQ(endFrames[1], endFrames[0] + 1);
    EXPECT_EQ(endFrames[2], endFrames[1] + 1);
    for (const int s : endScores) {
        EXPECT_EQ(s, GetScore());
    }
}
