// Record and replay: a replay hands the game the same seed, the same events
// before the same frame's Update and the same elapsed times, so its trace is
// the recorded run's, byte for byte; a hand-written replay moves the hero as
// the keys say; a malformed, cut-short or disordered file is refused with its
// line number before anything is played; a replay that goes its own way is
// caught by the checks of the host calls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "json.h"
#include "play/replay.h"
#include "support.h"

namespace {
// What the trace shows of each frame: the x of the ship's hold (its first
// tile lies at minus the hero's x, modulo the 256 px tile) and the sounds.
struct TraceFrame {
    // Empty when the frame drew no hold tile at all, which is why the tests check it before they
    // read the value.
    std::optional<float> holdX;
    std::vector<std::string> sounds;
};

// Frames from 1; a frame ends with the exit button's GetFrameSize, so what
// comes after the n-th of those belongs to frame n + 1 (its input first).
std::vector<TraceFrame> ReadFrames(const std::string& trace) {
    // Index 0 is a filler so that frames[n] is frame n; reading starts in frames[1], which also
    // takes the calls made before the first frame ends, such as the loading of textures.
    std::vector<TraceFrame> frames(2);
    int hold = -1;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json call;
        std::string error;
        if (!ParseJson(line, call, error)) {
            // A line that does not parse fails the test but does not end the reading, so one run
            // reports every bad line.
            ADD_FAILURE() << error << ": " << line;
            continue;
        }
        const std::string op = call["op"].text;
        // Taken anew for each line, because the emplace_back below may move the vector's elements
        // and leave an older reference dangling.
        TraceFrame& now = frames.back();
        if (op == "LoadTexture" && call["path"].text == "Media\\KV_Background_Internal_Ship.dds") {
            hold = static_cast<int>(call["id"].number);
        } else if (op == "DrawSprite" && static_cast<int>(call["texture"].number) == hold && !now.holdX) {
            // Only the frame's first draw of the hold is kept: the further tiles use the same
            // texture at other x values and would overwrite the one that tells the hero's
            // position.
            now.holdX = static_cast<float>(call["x"].number);
        } else if (op == "PlaySound") {
            now.sounds.push_back(call["path"].text);
        } else if (op == "GetFrameSize") {
            // The last element therefore holds whatever followed the last finished frame, and may
            // well be empty.
            frames.emplace_back();
        }
    }
    return frames;
}

// The arguments go into the command line as they are, so the caller must quote each path itself.
std::string Player(const std::string& arguments) {
    return PlayerCommand() + " --headless " + arguments;
}
} // namespace

TEST(Replay, ARecordedAutopilotRunReplaysToTheSameTraceByteForByte) {
    const std::string dir = FreshFolder("replay-autopilot");
    std::string out;
    // One run writes both the recording and the trace, so the second run below is compared with
    // exactly the game that was recorded.
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 11 --frames 2400 --record " + Quote(dir + "/run.replay") +
                                " --trace " + Quote(dir + "/recorded.jsonl")),
                         &out),
              0)
        << out;
    const std::string replay = ReadText(dir + "/run.replay");
    // rfind with position 0 can match only at the start of the text, so this asks for a prefix and
    // does not search the whole file.
    EXPECT_EQ(replay.rfind("ravelmoor-replay 1\nseed 11\n", 0), 0u) << replay.substr(0, 200);
    // The newlines on both sides make these searches match whole lines: "key 1 256 39" must not be
    // found as the front of a longer line.
    EXPECT_NE(replay.find("\nkey 1 256 39\n"), std::string::npos) << "the autopilot's first press";
    // 2400 is 40 times 60, so the last frame has a check of its own and the run is verified up to
    // its end.
    EXPECT_NE(replay.find("\ncheck 2400 "), std::string::npos) << "a check every 60 frames";
    EXPECT_NE(replay.find("\nend 2400\n"), std::string::npos);

    ASSERT_EQ(
        RunCommand(Player("--replay " + Quote(dir + "/run.replay") + " --trace " + Quote(dir + "/replayed.jsonl")),
                   &out),
        0)
        << out;
    EXPECT_NE(out.find("frames: 2400"), std::string::npos) << out;
    const std::string recorded = ReadText(dir + "/recorded.jsonl");
    // Two empty or very short traces would also be equal, so the comparison counts only once the
    // trace is known to be long.
    ASSERT_GT(recorded.size(), 100000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both long texts when they differ.
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs";
}

// The file holds no check lines, so the proof comes from the trace alone. Its single dt line,
// given for frame 1, serves all 90 frames.
TEST(Replay, AHandWrittenReplayWalksTheHeroAndJumpsOnTheFramesItNames) {
    const std::string dir = FreshFolder("replay-hand");
    // Right held for the Updates of frames 11 to 40, space pressed before frame 61.
    WriteText(dir + "/hand.replay", "ravelmoor-replay 1\n"
                                    "# right for half a second, then a jump\n"
                                    "seed 5\n"
                                    "dt 1 0.016666666666666666\n"
                                    "key 11 256 39\n"
                                    "key 41 257 39\n"
                                    "key 61 256 32\n"
                                    "key 62 257 32\n"
                                    "end 90\n");
    std::string out;
    ASSERT_EQ(
        RunCommand(Player("--replay " + Quote(dir + "/hand.replay") + " --trace " + Quote(dir + "/t.jsonl")), &out), 0)
        << out;
    const std::vector<TraceFrame> frames = ReadFrames(ReadText(dir + "/t.jsonl"));
    // Frame 90 is read below by its index, so at least 91 elements are needed, the filler at 0
    // included.
    ASSERT_GE(frames.size(), 91u);
    // 30 frames of walking at 130 px/s: 65 px, and the hold slides by as much.
    const std::pair<int, float> before[] = {{1, -180.0f}, {10, -180.0f}, {11, -182.0f}};
    // The first Update with right held is that of frame 11: 130 px/s for 1/60 s is about 2.17 px,
    // which the trace shows as the whole pixel -182.
    for (const auto& [f, x] : before) {
        ASSERT_TRUE(frames[f].holdX) << f;
        EXPECT_EQ(*frames[f].holdX, x) << "frame " << f;
    }
    // Reading an empty optional is undefined behaviour, so a missing tile has to end the test
    // here.
    ASSERT_TRUE(frames[40].holdX && frames[41].holdX && frames[90].holdX);
    // Frame 40 is the last that walks, since the key is let go before the Update of frame 41: -180
    // - 65 = -245.
    EXPECT_EQ(*frames[40].holdX, -245.0f);
    EXPECT_EQ(*frames[90].holdX, -245.0f) << "the hero stopped when right was let go";
    // The jump's sound in frame 61 and nowhere else.
    for (std::size_t f = 1; f < frames.size(); ++f) {
        int jumps = 0;
        for (const std::string& s : frames[f].sounds) {
            // Only the front of the name is compared, so any sound file whose path starts this way
            // counts as a jump; the comparison adds 0 or 1.
            jumps += s.rfind("Media\\Jump_Tobrin_0", 0) == 0;
        }
        EXPECT_EQ(jumps, f == 61 ? 1 : 0) << "frame " << f;
    }
}

TEST(Replay, AMalformedCutShortOrDisorderedFileIsRefusedWithItsLine) {
    const std::string head = "ravelmoor-replay 1\nseed 1\ndt 1 0.1\n";
    struct Case {
        std::string text;
        int line;
        const char* says;
    } const cases[] = {
        {"", 1, "an empty file"},
        {"hello\n", 1, "not a replay file"},
        {"ravelmoor-replay 2\nseed 1\nend 0\n", 1, "version 2"},
        {head + "key 2 256 39\n", 4, "without its end line"},
        {head + "key 3 256 39\nend 1", 4, "an event for frame 3 lies beyond the end"},
        {head + "dt 2 fast\nend 2\n", 4, "dt needs"},
        {head + "dt 2 -0.5\nend 2\n", 4, "dt needs"},
        {head + "dt 2 0.1\ndt 2 0.2\nend 2\n", 5, "a second dt line for frame 2"},
        {head + "key 7 256 39\nkey 5 257 39\nend 9\n", 5, "frame 5 comes after frame 7"},
        {"ravelmoor-replay 1\nseed 1\ndt 3 0.1\nend 3\n", 3, "must be for frame 1"},
        {"ravelmoor-replay 1\ndt 1 0.1\nend 1\n", 2, "seed line must come before"},
        {"ravelmoor-replay 1\nseed 1\nseed 2\nend 0\n", 3, "a second seed line"},
        {"ravelmoor-replay 1\nseed 4294967296\nend 0\n", 2, "seed needs"},
        {head + "key 0 256 39\nend 1\n", 4, "frame number from 1"},
        {head + "key 1 300 39\nend 1\n", 4, "key needs"},
        {head + "key 1 256 256\nend 1\n", 4, "key needs"},
        {head + "key 1 256\nend 1\n", 4, "key needs"},
        {head + "mouse 1 515 10 10\nend 1\n", 4, "mouse needs"},
        {head + "mouse 1 513 10 1.5\nend 1\n", 4, "mouse needs"},
        {head + "check 1 12345\nend 1\n", 4, "16 hex digits"},
        {head + "check 2 0123456789abcdef\nend 1\n", 5, "frame 2 lies beyond the end"},
        {head + "jump 1\nend 1\n", 4, "unknown line \"jump\""},
        {head + "end 1\nkey 1 256 39\n", 5, "after the end line"},
        {head + "end many\n", 4, "end needs"},
        {"ravelmoor-replay 1\nseed 1\nend 5\n", 3, "no dt line"},
        // Beyond reason: a length no one plays, and two checks for a frame.
        {head + "end 1000000000000\n", 4, "end 1000000000000 is beyond the most a replay may hold (864000 frames"},
        {head + "key 864002 256 39\nend 864000\n", 4, "frame 864002 is beyond the most"},
        {head + "check 1 0123456789abcdef\ncheck 1 0123456789abcdef\nend 1\n", 5, "a second check for frame 1"},
    };
    for (const Case& c : cases) {
        // A fresh replay and error for each case, so nothing left by the case before can satisfy
        // the checks.
        Replay r;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, "bad.replay", r, error)) << c.text;
        // The message must start with the file's name and the line, as in "bad.replay:4: "; the
        // wording after it is checked only for the fragment in says.
        EXPECT_EQ(error.rfind("bad.replay:" + std::to_string(c.line) + ": ", 0), 0u) << c.text << "\n" << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << "\n" << error;
    }
}

TEST(Replay, AFileWithMoreEventsThanAReplayHoldsIsRefusedAtTheFirstOneBeyond) {
    std::string text = "ravelmoor-replay 1\nseed 1\ndt 1 0.1\n";
    // The condition is <= on purpose: it writes one event more than the limit. All of them name
    // frame 1, which is allowed, so neither order nor repetition can be the reason for the
    // refusal.
    for (std::size_t i = 0; i <= kReplayMostEvents; ++i) {
        text += "key 1 256 39\n";
    }
    text += "end 1\n";
    Replay r;
    std::string error;
    EXPECT_FALSE(ParseReplay(text, "many.replay", r, error));
    EXPECT_EQ(error, "many.replay:" + std::to_string(kReplayMostEvents + 4) +
                         ": more than 1000000 key and mouse events, the most a replay may hold");
}

TEST(Replay, TheProgramRefusesABadFileWithExitCodeTwoAndPlaysNothing) {
    const std::string dir = FreshFolder("replay-bad");
    // The fourth line is the last, and as no end line follows, that is the line the message names.
    WriteText(dir + "/cut.replay", "ravelmoor-replay 1\nseed 1\ndt 1 0.1\nkey 2 256 39\n");
    std::string out;
    EXPECT_EQ(
        RunCommand(Player("--replay " + Quote(dir + "/cut.replay") + " --trace " + Quote(dir + "/t.jsonl")), &out), 2);
    // The whole output is compared, so the program may print nothing besides this one message.
    EXPECT_EQ(out, "ravelmoor-play: " + dir + "/cut.replay:4: the file ends without its end line: it was cut short\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/t.jsonl")) << "something was played";
}

TEST(Replay, AReplayThatGoesItsOwnWayIsCaughtAtTheNextCheck) {
    const std::string dir = FreshFolder("replay-diverge");
    std::string out;
    ASSERT_EQ(RunCommand(Player("--autoplay --seed 4 --frames 300 --record " + Quote(dir + "/run.replay")), &out), 0)
        << out;
    const std::string good = ReadText(dir + "/run.replay");
    // Without the autopilot's first press of right the hero stands still.
    const std::string press = "key 1 256 39\n";
    // Needed before the erase below: with npos as its position, erase would throw.
    ASSERT_NE(good.find(press), std::string::npos) << good;
    std::string edited = good;
    // Takes out the first such line only. Every later line moves up by one, so the check's line
    // number has to be counted in the edited text.
    edited.erase(edited.find(press), press.size());
    WriteText(dir + "/edited.replay", edited);
    EXPECT_EQ(RunCommand(Player("--replay " + Quote(dir + "/edited.replay")), &out), 3) << out;
    // Its first check is the first after the hero would have moved.
    std::istringstream lines(edited);
    int line = 0, checkLine = 0;
    for (std::string l; std::getline(lines, l) && checkLine == 0;) {
        ++line;
        // Stays 0 until a check line is met, and the loop ends at the first one. Without any check
        // it would still be 0, and the message searched for below would not be found.
        checkLine = l.rfind("check ", 0) == 0 ? line : 0;
    }
    EXPECT_NE(out.find("edited.replay:" + std::to_string(checkLine) + ": the replay went its own way: after frame 60"),
              std::string::npos)
        << out;
    // The unedited recording must still replay to the end, which shows that the exit code 3 came
    // from the missing press and not from the recording itself.
    EXPECT_EQ(RunCommand(Player("--replay " + Quote(dir + "/run.replay")), &out), 0) << out;
}

TEST(Replay, TheWriterKeepsEveryTimeExactlyAndEventsAfterTheLastFrame) {
    const std::string dir = FreshFolder("replay-writer");
    // Values that a short decimal form would change, such as 1/3 and 0.30000000000000004, and one
    // repeated value to show that it is not written twice.
    const double times[] = {0.1, 0.1, 1.0 / 3.0, 0.016666666666666666, 0.30000000000000004};
    ReplayWriter w;
    std::string error;
    // The seed is larger than a signed 32-bit number can hold (2147483647) but fits an unsigned
    // one, so a signed conversion on the way would show.
    ASSERT_TRUE(w.open(dir + "/w.replay", 4000000000u, error)) << error;
    // Events given before the first update belong to frame 1: the writer files an event under the
    // frame whose update comes next.
    w.key(256, 39);
    w.mouse(513, -3, 700);
    for (int f = 1; f <= 5; ++f) {
        w.update(f, times[f - 1]);
    }
    // The top bit of this hash is set, so it comes back whole only if all 64 bits are kept as
    // unsigned.
    w.check(5, 0xFEDCBA9876543210ull);
    w.key(257, 39); // let go after the last frame
    ASSERT_TRUE(w.finish(5, error)) << error;

    Replay r;
    ASSERT_TRUE(ReadReplay(dir + "/w.replay", r, error)) << error << "\n" << ReadText(dir + "/w.replay");
    EXPECT_EQ(r.seed, 4000000000u);
    EXPECT_EQ(r.frames, 5);
    ReplayCursor cursor(r);
    for (int f = 1; f <= 5; ++f) {
        // EXPECT_EQ compares doubles exactly, without a tolerance, so each time must survive the
        // trip through text to the last bit.
        EXPECT_EQ(cursor.seconds(f), times[f - 1]) << f;
    }
    // Frames 1 and 2 both last 0.1 s, so five frames leave four entries and frame 2 takes its time
    // from the entry of frame 1.
    EXPECT_EQ(r.times.size(), 4u) << "an unchanged time is written once";
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].frame, 1);
    EXPECT_EQ(r.events[1].kind, ReplayEvent::Mouse);
    EXPECT_EQ(r.events[1].x, -3);
    EXPECT_EQ(r.events[1].y, 700);
    // The key came after the update of frame 5, the last, so it is filed under frame 6 although
    // the replay has only 5 frames.
    EXPECT_EQ(r.events[2].frame, 6);
    EXPECT_EQ(r.events[2].message, 257u);
    ASSERT_EQ(r.checks.size(), 1u);
    EXPECT_EQ(r.checks[0].hash, 0xFEDCBA9876543210ull);
}

TEST(Replay, TheWriterOpensItsFileOnceWithTheChecksEveryOutputHas) {
    namespace fs = std::filesystem;
    const std::string dir = FreshFolder("replay-writer-links");
    const std::string real = dir + "/real.replay", link = dir + "/link.replay", dangling = dir + "/nothing.replay";
    // Longer than the new recording, so that a file not emptied on opening would show the old
    // text's tail in the comparison below.
    WriteText(real, "an older recording, longer than the one written over it\n");
    fs::create_symlink(real, link);
    fs::create_symlink(dir + "/gone", dangling);
    ReplayWriter w;
    std::string error;
    ASSERT_TRUE(w.open(link, 7, error)) << error;
    w.key(256, 39);
    w.update(1, 0.5);
    ASSERT_TRUE(w.finish(1, error)) << error;
    // The key stands before the dt line of its frame, the same order in which the writer was told
    // of them.
    EXPECT_EQ(ReadText(real), "ravelmoor-replay 1\nseed 7\nkey 1 256 39\ndt 1 0.5\nend 1\n");
    EXPECT_TRUE(fs::is_symlink(link)) << "a link to a file is written through and kept";

    ReplayWriter refused;
    EXPECT_FALSE(refused.open(dangling, 7, error));
    EXPECT_EQ(error, "cannot write replay file " + dangling + ": it is a link that leads to nothing");
    EXPECT_FALSE(refused.isOpen());
    // Opening a dangling link for writing would normally create the file it points to, so the
    // target's absence shows that the refusal came before any such opening.
    EXPECT_FALSE(fs::exists(dir + "/gone"));
}
