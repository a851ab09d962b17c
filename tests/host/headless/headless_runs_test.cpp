// Long headless runs: the contact sheet's grid and thumbnails, the summary
// and its JSON form, the autopilot's run ending with the game, the progress
// line on a terminal only, and the watch that tells levels and rescues from
// the scenery drawn.
#include <gtest/gtest.h>

#include <sstream>

#include "json.h"
#include "media/images.h"
#include "module/recording_host.h"
#include "play/summary.h"
#include "support.h"

namespace {
std::string Player(const std::string& arguments) {
    return PlayerCommand() + " --headless " + arguments;
}

// The documented sheet: 200 × 150 thumbnails over a 14 px label, six to a
// row, 4 px apart and from the edges.
std::pair<int, int> SheetSize(int thumbnails) {
    // A sheet with fewer than six thumbnails is only as wide as they need, so a single one does
    // not leave five empty columns.
    const int columns = thumbnails < 6 ? thumbnails : 6;
    // Integer division rounded up: 13 thumbnails give 18 / 6 = 3 rows, the last holding one.
    const int rows = (thumbnails + 5) / 6;
    // The lone 4 is the left or top edge. Each column then adds 200 + 4 and each row 150 + 14 + 4,
    // so the last gap doubles as the right or bottom edge. Four thumbnails make 820 × 172,
    // thirteen make 1228 × 508.
    return {4 + columns * 204, 4 + rows * 168};
}

// A syntax error is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a function
// that returns a value. The caller then goes on with whatever was parsed, and keys that were not
// reached read as null.
Json ParseSummary(const std::string& out) {
    Json j;
    std::string error;
    EXPECT_TRUE(ParseJson(out, j, error)) << error << ": " << out;
    return j;
}
} // namespace

TEST(ContactSheet, HoldsEveryKthFrameInAGridOfSixToARow) {
    const std::string dir = FreshFolder("sheet-grid");
    struct Case {
        int frames, every, thumbnails;
    } const cases[] = {{100, 25, 4}, {130, 10, 13}, {60, 60, 1}};
    for (const Case& c : cases) {
        const std::string png = dir + "/sheet-" + std::to_string(c.thumbnails) + ".png";
        std::string out;
        ASSERT_EQ(RunCommand(Player("--seed 2 --frames " + std::to_string(c.frames) + " --every " +
                                    std::to_string(c.every) + " --contact-sheet " + Quote(png)),
                             &out),
                  0)
            << out;
        EXPECT_NE(out.find(std::to_string(c.thumbnails) + " thumbnails, every " + std::to_string(c.every)),
                  std::string::npos)
            << out;
        // The newline ties the match to the end of the line, so a longer file name would not pass.
        EXPECT_NE(out.find("contact sheet: " + png + "\n"), std::string::npos) << out;
        RgbaImage sheet;
        std::string error;
        ASSERT_TRUE(ReadPicture(png, sheet, error)) << error;
        const auto [w, h] = SheetSize(c.thumbnails);
        EXPECT_EQ(sheet.width, w) << c.thumbnails << " thumbnails";
        EXPECT_EQ(sheet.height, h) << c.thumbnails << " thumbnails";
        // Only the thumbnails' frames are drawn, and they are drawn as in a
        // run that draws every frame.
        EXPECT_NE(out.find("(" + std::to_string(c.thumbnails) + " of " + std::to_string(c.frames) + " frames drawn)"),
                  std::string::npos)
            << out;
        // The same run again, now with --render, writes to a second file so that both sheets are
        // there to compare.
        const std::string all = dir + "/all-" + std::to_string(c.thumbnails) + ".png";
        ASSERT_EQ(RunCommand(Player("--seed 2 --render --frames " + std::to_string(c.frames) + " --every " +
                                    std::to_string(c.every) + " --contact-sheet " + Quote(all)),
                             &out),
                  0)
            << out;
        EXPECT_NE(out.find("(" + std::to_string(c.frames) + " of " + std::to_string(c.frames) + " frames drawn)"),
                  std::string::npos)
            << out;
        // Whole files are compared, which is stricter than comparing pixels. EXPECT_TRUE over ==
        // keeps a mismatch from printing two PNG files into the test log.
        EXPECT_TRUE(ReadText(all) == ReadText(png)) << "the sheet differs from the one of a run that drew every frame";
    }
}

TEST(ContactSheet, AThumbnailIsTheScreenShrunkAndItsLabelIsInked) {
    const std::string dir = FreshFolder("sheet-thumb");
    std::string out;
    // The screenshot and the first thumbnail are both of frame 25, so one can be worked out from
    // the other. Fifty frames also give a second thumbnail, whose label is checked below.
    ASSERT_EQ(RunCommand(Player("--seed 2 --frames 50 --every 25 --screenshot 25:" + Quote(dir + "/shot.png") +
                                " --contact-sheet " + Quote(dir + "/sheet.png")),
                         &out),
              0)
        << out;
    RgbaImage shot, sheet;
    std::string error;
    ASSERT_TRUE(ReadPicture(dir + "/shot.png", shot, error)) << error;
    ASSERT_TRUE(ReadPicture(dir + "/sheet.png", sheet, error)) << error;
    // The first thumbnail (frame 25) starts at (4, 4): each of its pixels is
    // the average of a 4 × 4 block of the screen.
    int off = 0;
    // Every seventh pixel each way is sampled, 22 rows of 29. The last one, (196, 147), reads the
    // screen up to (787, 591), inside the 800 × 600 that a full thumbnail covers.
    for (int ty = 0; ty < 150; ty += 7) {
        for (int tx = 0; tx < 200; tx += 7) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 4; ++dx) {
                    const Pixel p = At(shot, tx * 4 + dx, ty * 4 + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                }
            }
            const Pixel t = At(sheet, 4 + tx, 4 + ty);
            // Dividing by 16 drops the fraction, so a difference of 1 is allowed for a thumbnail
            // that rounds: a sum of 1000 gives 62 here and could be 63 there. A pixel adds one at
            // most, however many of its channels are off.
            off +=
                std::abs(t.r - sum[0] / 16) > 1 || std::abs(t.g - sum[1] / 16) > 1 || std::abs(t.b - sum[2] / 16) > 1;
        }
    }
    EXPECT_EQ(off, 0) << "thumbnail pixels that are not the screen's";
    // The label strip under each thumbnail carries light ink.
    for (const int x0 : {4, 208}) {
        int ink = 0;
        // The strip starts below the picture, at 4 + 150, and is 14 rows high.
        for (int y = 154; y < 168; ++y) {
            for (int x = x0; x < x0 + 200; ++x) {
                ink += At(sheet, x, y).r > 200;
            }
        }
        // Out of 200 × 14 = 2800 pixels, more than 150 must be light, so a few stray ones do not
        // pass for a label.
        EXPECT_GT(ink, 150) << "label at x " << x0;
    }
}

TEST(Summary, JsonNamesFramesTimeLevelsScoresAndCallsByKind) {
    std::string out;
    // Standard error is dropped so that the parser gets the JSON alone.
    ASSERT_EQ(RunCommand(Player("--seed 7 --frames 240 --json") + " 2>/dev/null", &out), 0) << out;
    const Json j = ParseSummary(out);
    EXPECT_EQ(j["frames"].number, 240);
    // 240 frames at 60 a second; the tolerance is for floating-point error.
    EXPECT_NEAR(j["game_seconds"].number, 4.0, 1e-9);
    EXPECT_EQ(j["level"].number, 1);
    EXPECT_EQ(j["levels_completed"].number, 0);
    EXPECT_EQ(j["loops_completed"].number, 0);
    EXPECT_EQ(j["score"].number, 0);
    // No game has ended in this run, so there is no score to hand over. A missing key also reads
    // as null, see Json::operator[].
    EXPECT_TRUE(j["end_game_score"].isNull());
    // An exact count: it has to be changed along with the number of textures this run loads.
    EXPECT_EQ(j["calls"]["LoadTexture"].number, 41);
    EXPECT_EQ(j["calls"]["GetFrameSize"].number, 240) << "the exit button's hit test, once a frame";
    EXPECT_EQ(j["seed"].number, 7);
}

TEST(Summary, TheAutopilotsRunEndsWithTheGameUnlessFramesAsksForMore) {
    std::string out;
    // No --frames here: the end of the game is what stops the run.
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 16 --json") + " 2>/dev/null", &out), 0) << out;
    const Json ended = ParseSummary(out);
    // The comparisons below mean something only if the game did end, so the test stops here
    // otherwise.
    ASSERT_FALSE(ended["end_game_score"].isNull()) << out;
    EXPECT_TRUE(ended["stopped_at_end_game"].boolean);
    EXPECT_EQ(ended["frames"].number, ended["end_game_frame"].number);
    EXPECT_EQ(ended["end_game_score"].number, ended["score"].number) << "the shown score has caught up";
    EXPECT_GE(ended["levels_completed"].number, 1);

    // The same seed plays the same game, so a run 300 frames longer must reach the end at the same
    // frame and then carry on past it.
    const long more = static_cast<long>(ended["frames"].number) + 300;
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 16 --json --frames " + std::to_string(more)) + " 2>/dev/null", &out),
              0);
    const Json ran = ParseSummary(out);
    EXPECT_EQ(ran["frames"].number, more);
    EXPECT_FALSE(ran["stopped_at_end_game"].boolean);
    EXPECT_EQ(ran["end_game_frame"].number, ended["end_game_frame"].number);
    EXPECT_GE(ran["calls"]["EndGame"].number, 300) << "the game hands its score over on every later frame";

    // Once more without --json, for the line that tells a reader why the run stopped.
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 16"), &out), 0);
    EXPECT_NE(out.find("the autopilot's run ended with the game"), std::string::npos) << out;
}

TEST(Summary, TheProgressLineIsForATerminalOnly) {
    std::string out;
    // RunCommand collects the output through a pipe, so the player sees no terminal here.
    ASSERT_EQ(RunCommand(Player("--seed 1 --frames 300"), &out), 0) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << "progress written to a pipe";
    if (!HaveTool("script")) {
        GTEST_SKIP() << "script (util-linux) is not installed";
    }
    // script runs the player on a pseudo-terminal: -q leaves out its own messages, -e passes on
    // the player's exit code, -c takes the command, and /dev/null receives the typescript.
    ASSERT_EQ(RunCommand("script -qec " + Quote(Player("--seed 1 --frames 300")) + " /dev/null", &out), 0) << out;
    // Frame 64 is 64 / 60 = 1.07 seconds into the game, shown as 0:00:01.
    EXPECT_NE(out.find("\rframe 64  game 0:00:01  level 1  score 0  "), std::string::npos) << out;
    EXPECT_NE(out.find("\r\033[K"), std::string::npos) << "the line is cleared before the summary";
    EXPECT_NE(out.find("frames: 300"), std::string::npos) << out;
}

// Feeds made-up host calls straight to a RunWatch, with no player process, so every switch of
// level is known in advance.
TEST(Summary, TheWatchCountsLevelSwitchesAndRescuesFromTheScenery) {
    RunWatch watch;
    const char* const backgrounds[] = {"Media\\KV_Background_Internal_Ship.dds", "Media\\KV_Island01.dds",
                                       "Media\\KV_Background_Beach.dds", "Media\\Background06.dds"};
    int id = 0;
    for (const char* path : backgrounds) {
        HostCall load;
        load.op = HostOp::LoadTexture;
        load.text = path;
        // The textures get the ids 1 to 4 in level order, which lets the numbers in shown serve as
        // texture ids.
        load.texture = ++id;
        watch.observe(load);
    }
    // The level each frame draws (0: no scenery, as under a full fade).
    const int shown[] = {1, 1, 0, 2, 3, 3, 4, 0, 1, 2, 3, 4, 1};
    long frame = 0;
    // The switches are 1-2, 2-3, 3-4, 4-1, twice over: eight levels completed and, with two
    // returns from 4 to 1, two loops. The repeated 1 and 3 add nothing, and neither do the empty
    // frames, even the one that falls between 4 and 1.
    for (const int level : shown) {
        if (level != 0) {
            HostCall draw;
            draw.op = HostOp::DrawSprite;
            draw.texture = level;
            watch.observe(draw);
        }
        watch.endFrame(++frame);
    }
    EXPECT_EQ(watch.level(), 1);
    EXPECT_EQ(watch.deepestLevel(), 4);
    EXPECT_EQ(watch.levelsCompleted(), 8);
    EXPECT_EQ(watch.loopsCompleted(), 2);

    HostCall score;
    score.op = HostOp::DrawText;
    // The score is the number after the bar in the drawn text.
    score.text = "MinigamesCommon_Ravelmoor_Score|1250";
    watch.observe(score);
    HostCall end;
    end.op = HostOp::EndGame;
    end.score = 1300;
    // The clock moves to 0.5 before EndGame is seen, and that is the time expected for the end
    // below.
    watch.update(0.5);
    watch.observe(end);
    end.score = 7;
    watch.observe(end); // only the first counts
    EXPECT_EQ(watch.shownScore(), 1250);
    EXPECT_EQ(watch.endGameScore(), 1300);
    // Frame 13 was already closed when EndGame came, so the call belongs to frame 14.
    EXPECT_EQ(watch.endGameFrame(), frame + 1);
    EXPECT_EQ(watch.endGameSeconds(), 0.5);
}
