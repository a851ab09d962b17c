// The player in a real window under Xvfb: it opens, draws the game, walks
// the hero on when the right arrow is held, passes a click to the game in
// screen coordinates, and quits cleanly on Escape; a session recorded in the
// window replays headless to the same trace, pauses included; its frames
// keep to the display's rate; the kept settings size the window unless the
// command line says otherwise. With no display server behind DISPLAY there is
// no window to play in, and the player says so instead of playing unseen.
//
// The player runs in real time, so each step waits for what it needs, with a
// bound: frames of the game in the trace, or a screenshot that shows what the
// step brought. Only where nothing is to happen (a pause) does a test watch
// for a fixed while.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "json.h"
#include "media/images.h"
#include "play/savestates.h"
#include "support.h"
#include "window/window_screen.h"

namespace {
// A real X11 window, its picture scaled by SDL's software renderer straight
// into the window rather than through Mesa's software GL (measured under Xvfb:
// 600 frames cost 0.5 s of processor time against 2.8 s through Mesa).
constexpr const char* kWindowDrivers = "SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0";
using namespace std::chrono_literals;

// How long a step may take before the test gives up on it.
constexpr auto kStepLimit = 20s;
// How long the trace must stand still to show that no frame goes to the game:
// some fifty frames at the display's rate.
constexpr auto kStillFor = 800ms;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

bool Alive(pid_t pid) {
    return pid > 0 && kill(pid, 0) == 0;
}

int Trimmed(const std::string& s) {
    return std::atoi(s.c_str());
}

// How often `what` stands in `text`.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// The game's frame drawn in the window, not dimmed: the screen frame around the view.
bool GameShown(const RgbaImage& shot) {
    return shot.width == 800 && At(shot, 40, 300).r > 180;
}
// The end screen's light panel over the dimmed game.
bool EndScreenShown(const RgbaImage& shot) {
    return shot.width == 800 && At(shot, 180, 300).r > 200 && At(shot, 40, 300).r < 150;
}

// The x of the first floor tile each frame, from the trace: it follows the hero.
std::vector<float> FloorOffsets(const std::string& trace) {
    std::vector<float> offsets;
    int floor = -1;
    bool inFrame = false;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json call;
        std::string error;
        if (!ParseJson(line, call, error)) {
            continue;
        }
        const std::string op = call["op"].text;
        if (op == "LoadTexture" && call["path"].text == "Media\\KV_Foreground_Internal_Ship.dds") {
            floor = static_cast<int>(call["id"].number);
        } else if (op == "SetClip" && call["left"].number == 96) {
            inFrame = true;
        } else if (op == "DrawSprite" && inFrame && static_cast<int>(call["texture"].number) == floor) {
            offsets.push_back(static_cast<float>(call["x"].number));
            inFrame = false;
        }
    }
    return offsets;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"}) {
            if (!HaveTool(tool)) {
                GTEST_SKIP() << tool
                             << " is not installed (scripts/install-deps.sh installs xvfb, xdotool and "
                                "imagemagick)";
            }
        }
        dir = FreshFolder("window");
        xvfb = std::make_unique<VirtualDisplay>(dir);
        ASSERT_FALSE(xvfb->name.empty()) << xvfb->log;
        display = xvfb->name;
    }
    void TearDown() override {
        if (Alive(player)) {
            kill(player, SIGTERM);
        }
    }
    // Starts the player with a trace (and any further options) and returns
    // its window, or "" after a failure has been recorded.
    std::string StartPlayer(const std::string& more = "") {
        // SDL loads the X11 client libraries itself and unloads them when it
        // quits, so what they keep for the life of the process can no longer
        // be traced to any library and no suppression can name it: leak
        // checking is off for this one child (memory errors are still caught).
        // The same drawing, text and game code runs with leak checking in the
        // headless tests.
        // The settings and the best scores live in the test's own folder.
        RunCommand("cd " + Quote(dir) + " && ((DISPLAY=" + display + " XDG_CONFIG_HOME=" + Quote(dir + "/config") +
                   " XDG_DATA_HOME=" + Quote(dir + "/data") + " " + kWindowDrivers + " ASAN_OPTIONS=detect_leaks=0 " +
                   PlayerCommand() + " --mute --seed 3 --trace trace.jsonl " + more +
                   " >player.log 2>&1; echo $? >player.rc) >/dev/null 2>&1 & "
                   "echo $! > player.pid)");
        player = Trimmed(ReadText(dir + "/player.pid"));
        std::string found;
        X("timeout 20 xdotool search --sync --onlyvisible --name '^Ravelmoor$'", &found);
        const int id = Trimmed(found);
        if (id == 0) {
            ADD_FAILURE() << "no window: " << found << ReadText(dir + "/player.log");
            return {};
        }
        const std::string window = std::to_string(id);
        X("xdotool windowfocus --sync " + window);
        return window;
    }
    bool Quit() {
        X("xdotool key Escape");
        return WaitFor([&] { return !Alive(player); }, 10s);
    }

    std::string X(const std::string& command, std::string* out = nullptr) {
        std::string ignored;
        const int rc = RunCommand("DISPLAY=" + display + " " + command, out != nullptr ? out : &ignored);
        return rc == 0 ? (out != nullptr ? *out : ignored) : std::string("failed: ") + command;
    }
    RgbaImage Screenshot(const std::string& window, const std::string& name) {
        const std::string file = dir + "/" + name;
        X("import -window " + window + " " + Quote(file));
        RgbaImage img;
        std::string error;
        EXPECT_TRUE(ReadPicture(file, img, error)) << error;
        return img;
    }
    // Screenshots until one `shows` what is awaited; that one, or after the
    // bound the last (and the test's own check then fails on it).
    RgbaImage ScreenshotWhen(const std::string& window, const std::string& name,
                             const std::function<bool(const RgbaImage&)>& shows) {
        RgbaImage shot;
        WaitFor(
            [&] {
                shot = Screenshot(window, name);
                return shows(shot);
            },
            kStepLimit);
        return shot;
    }
    // The frames of the game in the trace so far (each ends with the exit
    // button's GetFrameSize); the player writes the trace as it plays.
    std::size_t TracedFrames() { return Count(ReadText(dir + "/trace.jsonl"), "\"op\":\"GetFrameSize\""); }
    // Waits until the game has played `frames` more; false after the bound.
    bool PlayFrames(std::size_t frames) {
        const std::size_t until = TracedFrames() + frames;
        return WaitFor([&] { return TracedFrames() >= until; }, kStepLimit);
    }
    // Waits until the trace holds `what` (a sound the game played, say).
    bool TraceHolds(const std::string& what) {
        return WaitFor([&] { return ReadText(dir + "/trace.jsonl").find(what) != std::string::npos; }, kStepLimit);
    }

    std::string dir, display;
    std::unique_ptr<VirtualDisplay> xvfb;
    pid_t player = 0;
};

int Differences(const RgbaImage& a, const RgbaImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = At(a, x, y), q = At(b, x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
        }
    }
    return n;
}
} // namespace

TEST_F(WindowTest, TheHeroWalksOnWithTheRightArrowAndTheGameHearsTheClick) {
    const std::string window = StartPlayer();
    ASSERT_FALSE(window.empty());
    std::string geometry;
    X("xdotool getwindowgeometry " + window, &geometry);
    EXPECT_NE(geometry.find("800x600"), std::string::npos) << geometry;

    const RgbaImage before = ScreenshotWhen(window, "before.png", GameShown);
    ASSERT_EQ(before.width, 800);

    X("xdotool keydown Right");
    ScreenshotWhen(window, "walking.png",
                   [&](const RgbaImage& shot) { return Differences(before, shot, 390, 150, 700, 380) > 2000; });
    X("xdotool keyup Right");
    X("xdotool mousemove --window " + window + " 450 250 click 1");
    EXPECT_TRUE(TraceHolds("\"op\":\"PlaySound\",\"path\":\"Media\\\\Click.wav\"")) << "the click was not heard";
    const RgbaImage after = Screenshot(window, "after.png");
    ASSERT_EQ(after.width, 800);

    EXPECT_TRUE(Quit()) << "the player did not quit on Escape";
    const std::string log = ReadText(dir + "/player.log");
    EXPECT_NE(log.find("score: none"), std::string::npos) << log;
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << log;
    const std::string trace = dir + "/trace.jsonl";

    // The game is drawn: the screen frame around the view and the title's ink.
    for (const RgbaImage* shot : {&before, &after}) {
        const Pixel frame = At(*shot, 40, 300);
        EXPECT_GT(frame.r, 180);
        EXPECT_GT(frame.r, frame.b);
    }
    // The ship's wall behind the actors slides only when the hero walks. (The
    // floor's planks repeat every 64 px, so a walk can bring them back into
    // line; the wall's portholes stand a whole 256-px tile apart.)
    EXPECT_GT(Differences(before, after, 390, 150, 700, 380), 2000) << "the wall did not move";

    const std::vector<float> floor = FloorOffsets(ReadText(trace));
    ASSERT_GT(floor.size(), 10u);
    EXPECT_NE(floor.front(), floor.back()) << "the scenery offset never changed";
    const std::string calls = ReadText(trace);
    EXPECT_NE(calls.find("\"op\":\"PlaySound\",\"path\":\"Media\\\\Click.wav\""), std::string::npos)
        << "the click in the play area did not reach the game";
}

TEST_F(WindowTest, TheExitButtonEndsTheGameAndPlayAgainStartsAFreshOne) {
    const std::string window = StartPlayer();
    ASSERT_FALSE(window.empty());
    // The first screen waits for a key: one the game does not use, so that
    // its first frames show the hero where he starts.
    X("xdotool key x");
    ASSERT_TRUE(PlayFrames(10)) << "the game did not begin";
    X("xdotool keydown Right");
    ASSERT_TRUE(PlayFrames(60)) << "the game stopped";
    X("xdotool keyup Right");
    X("xdotool mousemove --window " + window + " 756 567 click 1"); // the exit button
    const RgbaImage ended = ScreenshotWhen(window, "ended.png", EndScreenShown);
    ASSERT_EQ(ended.width, 800);
    // The end screen's light panel over the dimmed game, with its two buttons.
    EXPECT_GT(At(ended, 180, 300).r, 200);
    EXPECT_TRUE(Near(At(ended, 240, 449), 0x327838, 40)) << "play again";
    EXPECT_TRUE(Near(At(ended, 560, 449), 0xA03228, 40)) << "quit";
    EXPECT_LT(At(ended, 40, 300).r, 150) << "the game behind is dimmed";

    X("xdotool key Return");
    const RgbaImage again = ScreenshotWhen(window, "again.png", GameShown);
    EXPECT_GT(At(again, 40, 300).r, 180) << "the new game is not drawn";
    EXPECT_TRUE(PlayFrames(10)) << "the new game did not play";
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    const std::string log = ReadText(dir + "/player.log");
    EXPECT_NE(log.find("score: 0 (left by the exit button: not a finished game)"), std::string::npos) << log;
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << log;
    EXPECT_FALSE(std::filesystem::exists(dir + "/data/ravelmoor/scores")) << "a game left is not entered";

    // Two games in the trace: the second starts where the first did.
    const std::string trace = ReadText(dir + "/trace.jsonl");
    const std::string firstLoad = trace.substr(0, trace.find('\n') + 1);
    const std::size_t restart = trace.find(firstLoad, 1);
    ASSERT_NE(restart, std::string::npos) << "the game was not started again";
    const std::vector<float> first = FloorOffsets(trace.substr(0, restart));
    const std::vector<float> second = FloorOffsets(trace.substr(restart));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first.front(), first.back()) << "the hero never walked in the first game";
    EXPECT_EQ(second.front(), first.front()) << "the second game did not start afresh";
    EXPECT_NE(trace.find("{\"op\":\"EndGame\",\"score\":0}"), std::string::npos);
}

// The first screen shows the game under the controls hint and waits for the
// first key; the frames it waits are not the game's, and the session replays.
TEST_F(WindowTest, ASessionRecordedInTheWindowReplaysHeadlessToTheSameTrace) {
    const std::string window = StartPlayer("--record session.replay");
    ASSERT_FALSE(window.empty());
    ScreenshotWhen(window, "first.png", GameShown); // the first screen, waiting
    X("xdotool keydown Right");
    ASSERT_TRUE(PlayFrames(30)) << "the game did not begin";
    X("xdotool key space");
    EXPECT_TRUE(TraceHolds("Media\\\\Jump_Tobrin_0")) << "the jump was not heard";
    X("xdotool keyup Right");
    X("xdotool mousemove --window " + window + " 450 250 click 1");
    EXPECT_TRUE(TraceHolds("Media\\\\Click.wav")) << "the click was not heard";
    ASSERT_TRUE(PlayFrames(2)); // the click's frame is in the recording
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    const std::string log = ReadText(dir + "/player.log");
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << log;
    EXPECT_NE(log.find("record: session.replay"), std::string::npos) << log;

    // The recording holds the window's own elapsed times, one per frame.
    const std::string replay = ReadText(dir + "/session.replay");
    EXPECT_EQ(replay.rfind("ravelmoor-replay 1\nseed 3\n", 0), 0u) << replay.substr(0, 200);
    // The first screen waited for the key: no frame of the game passed before it.
    EXPECT_NE(replay.find("\nkey 1 256 39\n"), std::string::npos) << "right pressed\n" << replay.substr(0, 300);
    EXPECT_NE(replay.find(" 256 32\n"), std::string::npos) << "space pressed";
    EXPECT_NE(replay.find("mouse "), std::string::npos);
    std::istringstream lines(replay);
    int times = 0;
    for (std::string l; std::getline(lines, l);) {
        times += l.rfind("dt ", 0) == 0;
    }
    // At least the 30 frames waited for; a window's frames each take their own time.
    EXPECT_GT(times, 20) << "a window's frames each take their own time";

    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --replay session.replay --trace replayed.jsonl",
                         &out),
              0)
        << out;
    const std::string recorded = ReadText(dir + "/trace.jsonl");
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded.find("Media\\\\Jump_Tobrin_0"), std::string::npos) << "the jump was heard";
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs from the window's";
}

TEST_F(WindowTest, WithAutoplayTheHeroWalksOnWithoutAKeyPressed) {
    const std::string window = StartPlayer("--autoplay");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<float> floor = FloorOffsets(ReadText(dir + "/trace.jsonl"));
            return floor.size() > 30u && floor.front() != floor.back();
        },
        kStepLimit));
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << ReadText(dir + "/player.log");
    const std::vector<float> floor = FloorOffsets(ReadText(dir + "/trace.jsonl"));
    ASSERT_GT(floor.size(), 30u);
    EXPECT_NE(floor.front(), floor.back()) << "the autopilot did not walk";
}

TEST_F(WindowTest, AReplayWatchedInTheWindowGivesTheRecordedTrace) {
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --autoplay --seed 6 --frames 240 --record run.replay --trace headless.jsonl",
                         &out),
              0)
        << out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && DISPLAY=" + display + " " + kWindowDrivers +
                             " ASAN_OPTIONS=detect_leaks=0 timeout 60 " + PlayerCommand() +
                             " --mute --replay run.replay --trace window.jsonl",
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("replay: run.replay (240 frames)"), std::string::npos) << out;
    const std::string recorded = ReadText(dir + "/headless.jsonl");
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(recorded == ReadText(dir + "/window.jsonl")) << "the window's trace differs from the recorded one";

    // A replay brings its length to the window as to a headless run: a
    // screenshot beyond it is refused before anything is shown.
    const std::string watch = "cd " + Quote(dir) + " && DISPLAY=" + display + " " + kWindowDrivers +
                              " ASAN_OPTIONS=detect_leaks=0 timeout 60 " + PlayerCommand() + " --mute --replay ";
    EXPECT_EQ(RunCommand(watch + "run.replay --screenshot 241:late.png", &out), 2) << out;
    EXPECT_NE(out.find("--screenshot 241 lies beyond the last frame (240 frames)"), std::string::npos) << out;
    // Without the autopilot's first press the game goes its own way, and the
    // window says so with both hashes, as a headless run does.
    std::string edited = ReadText(dir + "/run.replay");
    const std::string press = "key 1 256 39\n";
    ASSERT_NE(edited.find(press), std::string::npos) << edited.substr(0, 300);
    edited.erase(edited.find(press), press.size());
    WriteText(dir + "/edited.replay", edited);
    EXPECT_EQ(RunCommand(watch + "edited.replay", &out), 3) << out;
    EXPECT_NE(
        out.find("the replay went its own way: after frame 60 the host calls differ from the recording's (check "),
        std::string::npos)
        << out;
    EXPECT_NE(out.find(", this run "), std::string::npos) << out;
}

// Paused by the focus going elsewhere and by P, going on with P and with
// Pause: while paused no frame is sent (the trace stands still) and the last
// frame shows dimmed; the time paused is not handed to the game, held keys
// are let go, and the recording replays to the window's trace.
TEST_F(WindowTest, APauseSendsNoFramesAndTheSessionReplaysExactly) {
    const std::string window = StartPlayer("--record session.replay");
    ASSERT_FALSE(window.empty());
    const std::string trace = dir + "/trace.jsonl";
    auto traceSize = [&] { return std::filesystem::file_size(trace); };
    // The pause panel over the dimmed game.
    const auto pauseShown = [](const RgbaImage& shot) {
        return shot.width == 800 && At(shot, 40, 300).r < 150 && At(shot, 400, 250).r > 200;
    };
    // The controls hint lies over the floor until the first key press.
    const RgbaImage hinted = ScreenshotWhen(window, "hinted.png", GameShown);
    X("xdotool keydown Right");
    const RgbaImage walking =
        ScreenshotWhen(window, "walking.png", [](const RgbaImage& shot) { return At(shot, 120, 470).r > 150; });
    EXPECT_LT(At(hinted, 120, 470).r, 110) << "the hint's dark panel";
    EXPECT_GT(At(walking, 120, 470).r, 150) << "the floor once a key was pressed";

    std::string root;
    X("xdotool search --maxdepth 0 --name ''", &root);
    X("xdotool windowfocus " + std::to_string(Trimmed(root)));
    EXPECT_TRUE(pauseShown(ScreenshotWhen(window, "unfocused.png", pauseShown))) << "no pause when the focus left";
    const auto lost = traceSize();
    std::this_thread::sleep_for(kStillFor);
    EXPECT_EQ(traceSize(), lost) << "frames went on after the focus left";
    X("xdotool windowfocus --sync " + window);
    X("xdotool keyup Right");
    X("xdotool key p");
    EXPECT_TRUE(WaitFor([&] { return traceSize() > lost; }, kStepLimit)) << "P did not go on";

    X("xdotool keydown Right");
    ASSERT_TRUE(PlayFrames(10)) << "the game stopped";
    X("xdotool key p");
    const RgbaImage shot = ScreenshotWhen(window, "paused.png", pauseShown);
    const auto paused = traceSize();
    std::this_thread::sleep_for(kStillFor);
    EXPECT_EQ(traceSize(), paused) << "frames went on while paused";
    EXPECT_LT(At(shot, 40, 300).r, 150) << "the game behind is dimmed";
    EXPECT_GT(At(shot, 400, 250).r, 200) << "the pause panel";
    X("xdotool keyup Right");
    X("xdotool key Pause");
    const RgbaImage after = ScreenshotWhen(window, "after.png", GameShown);
    EXPECT_GT(At(after, 40, 300).r, 180) << "the game is shown again";
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << ReadText(dir + "/player.log");

    // The pauses are not in the recording: no long step, and each held right
    // arrow let go as the pause began.
    const std::string replay = ReadText(dir + "/session.replay");
    std::istringstream lines(replay);
    double longest = 0;
    int rights = 0, releases = 0;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("dt ", 0) == 0) {
            longest = std::max(longest, std::atof(l.substr(l.rfind(' ') + 1).c_str()));
        }
        rights += l.find(" 256 39") != std::string::npos;
        releases += l.find(" 257 39") != std::string::npos;
    }
    EXPECT_LT(longest, 0.2) << "a pause's time reached the game";
    EXPECT_EQ(rights, 2) << replay.substr(0, 400);
    EXPECT_GE(releases, 2) << replay.substr(0, 400);

    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --replay session.replay --trace replayed.jsonl",
                         &out),
              0)
        << out;
    const std::string recorded = ReadText(trace);
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs from the window's";
}

// The settings file sizes the window and keeps what the volume keys set; the
// command line's --scale wins over the size kept.
TEST_F(WindowTest, TheKeptSettingsAreReadAndTheCommandLineWins) {
    const std::string settings = dir + "/config/ravelmoor/settings";
    std::filesystem::create_directories(dir + "/config/ravelmoor");
    WriteText(settings, "# by hand\nwindow = 1000 x 700\nmusic-volume = 50\n");
    std::string geometry;
    {
        const std::string window = StartPlayer();
        ASSERT_FALSE(window.empty());
        X("xdotool getwindowgeometry " + window, &geometry);
        EXPECT_NE(geometry.find("1000x700"), std::string::npos) << geometry;
        // The game drawn, scaled to the window (the screen frame a tenth of the way in).
        ScreenshotWhen(window, "first.png",
                       [](const RgbaImage& shot) { return At(shot, shot.width / 10, shot.height / 2).r > 180; });
        // The player takes the keys in the order they come, Escape last.
        X("xdotool key minus");
        X("xdotool key minus");
        X("xdotool key m");
        ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    }
    const std::string kept = ReadText(settings);
    EXPECT_NE(kept.find("music-volume = 30\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("sound-volume = 80\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("mute = yes\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("window = 1000 x 700\n"), std::string::npos) << kept;

    const std::string window = StartPlayer("--scale 1");
    ASSERT_FALSE(window.empty());
    X("xdotool getwindowgeometry " + window, &geometry);
    EXPECT_NE(geometry.find("800x600"), std::string::npos) << geometry;
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    EXPECT_EQ(ReadText(settings), kept) << "nothing changed this time";

    // A size kept on a larger desktop is brought down to this one's, its shape kept.
    WriteText(settings, "window = 3000 x 2000\n");
    const std::string large = StartPlayer();
    ASSERT_FALSE(large.empty());
    X("xdotool getwindowgeometry " + large, &geometry);
    EXPECT_NE(geometry.find("1024x682"), std::string::npos) << geometry;
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    EXPECT_NE(ReadText(dir + "/player.log")
                  .find("the kept window size 3000 x 2000 does not fit the desktop (1024 x 768): the window opens at "
                        "1024 x 682"),
              std::string::npos)
        << ReadText(dir + "/player.log");
}

TEST(WindowSize, AKeptSizeTooLargeForTheDesktopIsBroughtDownInItsShape) {
    struct Case {
        int w, h, usableW, usableH;
        bool changed;
        int fitW, fitH;
    } const cases[] = {
        {1000, 700, 1024, 768, false, 1000, 700},  // fits
        {1024, 768, 1024, 768, false, 1024, 768},  // just fits
        {3000, 2000, 1024, 768, true, 1024, 682},  // too wide
        {800, 1600, 1920, 1040, true, 520, 1040},  // too tall
        {4000, 3000, 0, 0, false, 4000, 3000},     // the desktop gives no size
        {16384, 150, 1920, 1080, true, 1920, 150}, // never below the smallest window
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        EXPECT_EQ(FitWindowSize(w, h, c.usableW, c.usableH), c.changed) << c.w << " x " << c.h;
        EXPECT_EQ(w, c.fitW) << c.w << " x " << c.h;
        EXPECT_EQ(h, c.fitH) << c.w << " x " << c.h;
    }
}

TEST_F(WindowTest, FramesKeepToTheDisplaysRate) {
    // The software renderer claims vsync when asked; the frames are paced all the same.
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && DISPLAY=" + display +
                             " SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_RENDER_VSYNC=1 "
                             "ASAN_OPTIONS=detect_leaks=0 timeout 60 " +
                             PlayerCommand() + " --mute --seed 3 --frames 90 --record paced.replay",
                         &out),
              0)
        << out;
    std::istringstream lines(ReadText(dir + "/paced.replay"));
    double seconds = 0;
    long frames = 0;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("dt ", 0) == 0) {
            seconds += std::atof(l.substr(l.rfind(' ') + 1).c_str());
            ++frames;
        }
    }
    ASSERT_EQ(frames, 90);
    // 90 frames at the display's 60 a second are 1.5 s; a loop running free takes a fraction of that.
    EXPECT_GT(seconds, 1.2) << "90 frames in " << seconds << " s";
}

TEST(WindowDriver, AWindowNoOneWouldSeeIsRefusedWithOneLine) {
    // A display number with no server: no socket and no lock file for it.
    int unused = 900;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(unused) + "-lock")) {
        ++unused;
    }
    const std::string quiet = FreshFolder("window-driver"); // a runtime folder, so Wayland looks quietly
    struct Case {
        std::string environment;
        std::string says;
    } const cases[] = {
        {"DISPLAY=:" + std::to_string(unused), "no display server answers on DISPLAY=:" + std::to_string(unused)},
        {"SDL_VIDEODRIVER=dummy", "SDL's \"dummy\" video driver shows nothing (SDL_VIDEODRIVER=dummy asks for it)"},
        {"SDL_VIDEODRIVER=offscreen", "SDL's \"offscreen\" video driver shows nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        std::string out;
        EXPECT_EQ(RunCommand("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY " + c.environment +
                                 " XDG_RUNTIME_DIR=" + Quote(quiet) + " timeout 30 " + PlayerCommand() + " --mute",
                             &out),
                  1)
            << out;
        std::istringstream lines(out);
        int ours = 0;
        for (std::string l; std::getline(lines, l);) {
            ours += l.rfind("ravelmoor-play: ", 0) == 0;
        }
        EXPECT_EQ(ours, 1) << out;
        EXPECT_NE(out.find("ravelmoor-play: no window can be shown: "), std::string::npos) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_NE(out.find("run with --headless to play without a window"), std::string::npos) << out;
    }
}

TEST_F(WindowTest, QuickSaveQuickLoadAndRewindAreRecordedAndReplayHeadlessToTheSameTrace) {
    const std::string slot = dir + "/data/ravelmoor/states/quick.state";
    const std::string window = StartPlayer("--record states.replay");
    ASSERT_FALSE(window.empty());
    ScreenshotWhen(window, "first.png", GameShown);
    X("xdotool key F9"); // nothing saved yet: a notice, and the game goes on
    X("xdotool keydown Right");
    ASSERT_TRUE(PlayFrames(30)) << "the game did not begin";
    X("xdotool key F5");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(slot); }, kStepLimit)) << "F5 kept nothing";
    ASSERT_TRUE(PlayFrames(30)) << "the game stopped";
    X("xdotool key F9");
    ASSERT_TRUE(PlayFrames(30)) << "the game stopped after F9";
    // Standing still, then held Backspace takes the view back along the walk
    // (some eight frames of it make this many pixels of the wall differ).
    X("xdotool keyup Right");
    ASSERT_TRUE(PlayFrames(2));
    const RgbaImage standing = Screenshot(window, "standing.png");
    X("xdotool keydown BackSpace");
    const RgbaImage rewound = ScreenshotWhen(window, "rewinding.png", [&](const RgbaImage& shot) {
        return Differences(standing, shot, 100, 120, 700, 250) > 20000;
    });
    X("xdotool keyup BackSpace");
    EXPECT_GT(Differences(standing, rewound, 100, 120, 700, 250), 20000) << "Backspace did not rewind";
    ASSERT_TRUE(PlayFrames(5)) << "the game did not go on after the rewind";
    const RgbaImage before = Screenshot(window, "before.png");
    WriteText(slot, "not a state"); // a damaged slot: a notice, and the game goes on
    X("xdotool key F9");
    const RgbaImage refused = ScreenshotWhen(window, "refused.png", [&](const RgbaImage& shot) {
        return Differences(before, shot, 160, 82, 640, 108) > 2000;
    });
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    const std::string log = ReadText(dir + "/player.log");
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << log;

    // The notice darkens a band at the top of the view.
    ASSERT_EQ(refused.width, 800);
    EXPECT_GT(Differences(before, refused, 160, 82, 640, 108), 2000) << "no notice on screen";

    // The recording holds the quick load with its state, and the steps back by checksum.
    const std::string replay = ReadText(dir + "/states.replay");
    std::istringstream lines(replay);
    int carried = 0, steps = 0;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("state ", 0) == 0) {
            (std::count(l.begin(), l.end(), ' ') == 3 ? carried : steps) += 1;
        }
    }
    EXPECT_EQ(carried, 1) << "one quick load";
    EXPECT_GT(steps, 5) << "the rewind's steps";
    StateBytes state;
    std::string error;
    ASSERT_TRUE(ReadStateFile(slot, state, error)) << error;
    EXPECT_EQ(state.size(), std::string("not a state").size()) << "the slot holds what was last written";

    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --replay states.replay --trace replayed.jsonl",
                         &out),
              0)
        << out;
    const std::string recorded = ReadText(dir + "/trace.jsonl");
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs from the window's";
}

// The end screen answers F9 and Backspace as play does: with nothing saved a
// notice says so and the end screen stays; Backspace held rewinds back into
// the game; after F5, F9 on the next end screen loads the slot and the game
// plays on. The game is entered in the scores once, and the session replays.
TEST_F(WindowTest, TheEndScreenLoadsTheQuickSlotAndRewindsBackIntoTheGame) {
    const std::string window = StartPlayer("--record end.replay");
    ASSERT_FALSE(window.empty());
    const std::string slot = dir + "/data/ravelmoor/states/quick.state";
    // The exit button, and the end screen it brings.
    const auto exitButton = [&](const std::string& name) {
        X("xdotool mousemove --window " + window + " 756 567 click 1");
        return ScreenshotWhen(window, name, EndScreenShown);
    };
    const auto inPlay = [](const RgbaImage& shot) { return !EndScreenShown(shot) && GameShown(shot); };
    X("xdotool keydown Right");
    ASSERT_TRUE(PlayFrames(30)) << "the game did not begin";
    X("xdotool keyup Right");
    const RgbaImage ended = exitButton("ended.png");
    EXPECT_TRUE(EndScreenShown(ended)) << "no end screen after the exit button";
    X("xdotool key F9"); // nothing saved yet
    const RgbaImage missing = ScreenshotWhen(window, "missing.png", [&](const RgbaImage& shot) {
        return Differences(ended, shot, 160, 82, 640, 108) > 2000;
    });
    EXPECT_TRUE(EndScreenShown(missing)) << "F9 with no quick slot left the end screen";
    EXPECT_GT(Differences(ended, missing, 160, 82, 640, 108), 2000) << "no notice on the end screen";

    X("xdotool keydown BackSpace");
    ScreenshotWhen(window, "rewinding.png", inPlay);
    X("xdotool keyup BackSpace");
    const RgbaImage rewound = ScreenshotWhen(window, "rewound.png", inPlay);
    EXPECT_FALSE(EndScreenShown(rewound)) << "Backspace did not rewind into the game";
    EXPECT_GT(At(rewound, 40, 300).r, 180) << "the game is not shown again";
    ASSERT_TRUE(PlayFrames(5)) << "the rewound game did not go on";

    X("xdotool key F5");
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(slot); }, kStepLimit)) << "F5 kept nothing";
    EXPECT_TRUE(EndScreenShown(exitButton("ended-again.png"))) << "the game did not end again";
    X("xdotool key F9");
    const RgbaImage loaded = ScreenshotWhen(window, "loaded.png", inPlay);
    EXPECT_FALSE(EndScreenShown(loaded)) << "F9 did not load the slot into play";
    EXPECT_TRUE(PlayFrames(5)) << "the loaded game did not go on";
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    const std::string log = ReadText(dir + "/player.log");
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << log;

    const std::string recorded = ReadText(dir + "/trace.jsonl");
    std::size_t ends = 0;
    for (std::size_t at = recorded.find("\"op\":\"EndGame\""); at != std::string::npos;
         at = recorded.find("\"op\":\"EndGame\"", at + 1)) {
        ++ends;
    }
    EXPECT_EQ(ends, 2u) << "one EndGame for each press of the exit button";
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --replay end.replay --trace replayed.jsonl",
                         &out),
              0)
        << out;
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs from the window's";
}

// A finished game rewound from its end screen plays on and ends again; it
// keeps the one place its first end gave it in the best scores.
TEST_F(WindowTest, AFinishedGameRewoundFromItsEndScreenKeepsItsOnePlaceInTheScores) {
    // Seed 3 with no key pressed ends at frame 2791, from its RenderFrame: a finished game.
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) + " && " + PlayerCommand() +
                             " --headless --seed 3 --frames 2700 --save-state 2700:late.state",
                         &out),
              0)
        << out;
    const std::string window = StartPlayer("--load-state late.state");
    ASSERT_FALSE(window.empty());
    X("xdotool key x"); // the first screen waits for a key
    const RgbaImage ended = ScreenshotWhen(window, "ended.png", EndScreenShown);
    EXPECT_GT(At(ended, 180, 300).r, 200) << "no end screen";
    X("xdotool keydown BackSpace");
    ScreenshotWhen(window, "rewinding.png", [](const RgbaImage& shot) { return !EndScreenShown(shot); });
    X("xdotool keyup BackSpace");
    EXPECT_TRUE(EndScreenShown(ScreenshotWhen(window, "ended-again.png", EndScreenShown)))
        << "the rewound game did not end again";
    ASSERT_TRUE(Quit()) << "the player did not quit on Escape";
    EXPECT_EQ(ReadText(dir + "/player.rc"), "0\n") << ReadText(dir + "/player.log");

    // Two ends in the trace: the first, and the one after the rewind.
    const std::string trace = ReadText(dir + "/trace.jsonl");
    std::size_t ends = 0;
    for (std::size_t at = trace.find("\"op\":\"EndGame\""); at != std::string::npos;
         at = trace.find("\"op\":\"EndGame\"", at + 1)) {
        ++ends;
    }
    EXPECT_EQ(ends, 2u) << "the rewound game did not end again";
    std::istringstream lines(ReadText(dir + "/data/ravelmoor/scores"));
    std::vector<std::string> entries;
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l[0] != '#' && l.rfind("ravelmoor-scores", 0) != 0) {
            entries.push_back(l);
        }
    }
    ASSERT_EQ(entries.size(), 1u) << "the game is entered once";
    EXPECT_EQ(entries[0].rfind("45 ", 0), 0u) << entries[0];
}
