// Headless runs whose outputs cannot be written, whose trace goes to stdout,
// or that are stopped by a signal: a write that fails (a full disk, here
// /dev/full) gives its line and exit code 1 and is never named as written;
// "--trace -" leaves stdout to the trace; Ctrl+C ends the frame, the
// recording and the trace, and the recording replays to the same trace.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support.h"

extern char** environ;

namespace {
std::string Player(const std::string& arguments) {
    return PlayerCommand() + " --headless " + arguments;
}

// Starts a shell command as its own process (not a background job, which
// would ignore Ctrl+C) and returns its pid.
pid_t Start(const std::string& command) {
    const std::string line = "exec " + command;
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", nullptr, &attr, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : 0;
}
} // namespace

TEST(HeadlessFailures, AnOutputThatCannotBeWrittenGivesItsLineAndExitCodeOne) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    const std::string dir = FreshFolder("failures-full");
    // A disk that fills up under the run: files held to 2 KB (the shell's
    // ulimit counts 512-byte blocks), more than the summary and less than any
    // of these outputs; stdout on /dev/full.
    const std::string full = "ulimit -f 4; trap '' XFSZ; ";
    const std::string file = Quote(dir + "/output");
    struct Case {
        std::string arguments;
        std::string says;  // on stderr
        const char* never; // on stdout: the file named as written
    } const cases[] = {
        {"--seed 1 --frames 600 --trace " + file, "cannot write trace file " + dir + "/output: File too large",
         "trace:"},
        {"--seed 1 --frames 120 --contact-sheet " + file,
         "contact sheet: cannot write " + dir + "/output: ", "contact sheet:"},
        {"--seed 1 --frames 10 --screenshot 5:" + file, "screenshot: cannot write " + dir + "/output: ", "screenshot:"},
        {"--seed 1 --frames 3600 --autoplay --record " + file, "cannot write replay file " + dir + "/output",
         "record:"},
        {"--seed 1 --frames 10 >/dev/full", "cannot write to stdout: No space left on device", nullptr},
        {"--seed 1 --frames 10 --json >/dev/full", "cannot write to stdout: No space left on device", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string err = dir + "/err.txt", out = dir + "/out.txt";
        std::string command = Player(c.arguments) + " 2>" + Quote(err);
        if (c.arguments.find('>') == std::string::npos) {
            command += " >" + Quote(out);
        }
        std::filesystem::remove(out);
        std::filesystem::remove(dir + "/output");
        EXPECT_EQ(RunCommand("(" + full + "timeout 30 " + command + ")"), 1);
        EXPECT_NE(ReadText(err).find(c.says), std::string::npos) << ReadText(err);
        if (c.never != nullptr) {
            EXPECT_NE(ReadText(out).find("frames:"), std::string::npos) << "the summary is still printed";
            EXPECT_EQ(ReadText(out).find(c.never), std::string::npos) << ReadText(out);
        }
        // A picture that could not be written whole leaves nothing behind.
        if (c.arguments.find("--contact-sheet") != std::string::npos ||
            c.arguments.find("--screenshot") != std::string::npos) {
            EXPECT_FALSE(std::filesystem::exists(dir + "/output"));
        }
    }
}

TEST(HeadlessFailures, ATraceToStdoutLeavesTheSummaryToStderr) {
    const std::string dir = FreshFolder("failures-stdout");
    const std::string run = Player("--seed 3 --frames 30 --trace -");
    ASSERT_EQ(RunCommand("(" + run + " >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err") + ")"), 0)
        << ReadText(dir + "/err");
    ASSERT_EQ(RunCommand(Player("--seed 3 --frames 30 --trace " + Quote(dir + "/file.jsonl")) + " >/dev/null"), 0);
    EXPECT_TRUE(ReadText(dir + "/out") == ReadText(dir + "/file.jsonl")) << "stdout holds the trace and only it";
    EXPECT_NE(ReadText(dir + "/err").find("frames: 30"), std::string::npos) << ReadText(dir + "/err");
    EXPECT_FALSE(std::filesystem::exists(dir + "/-"));
}

TEST(HeadlessFailures, ARunStoppedByCtrlCEndsItsFrameAndItsRecordingReplaysToTheSameTrace) {
    using namespace std::chrono_literals;
    const std::string dir = FreshFolder("failures-interrupted");
    const std::string trace = dir + "/run.jsonl", replay = dir + "/run.replay";
    // Long enough that the signal comes well before the end.
    const pid_t pid = Start(Player("--seed 4 --frames 20000 --record " + Quote(replay) + " --trace " + Quote(trace)) +
                            " >" + Quote(dir + "/out") + " 2>&1");
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + 30s;
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until &&
           (!std::filesystem::exists(trace) || std::filesystem::file_size(trace, ec) < (1u << 20))) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(kill(pid, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string out = ReadText(dir + "/out");
    ASSERT_TRUE(WIFEXITED(status)) << "killed on the spot:\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 130) << out;
    EXPECT_NE(out.find("interrupted: SIGINT after frame"), std::string::npos) << out;
    EXPECT_EQ(out.find("frames: 20000"), std::string::npos) << "the run was not stopped";

    std::string replayed;
    ASSERT_EQ(RunCommand(Player("--replay " + Quote(replay) + " --trace " + Quote(dir + "/replayed.jsonl")), &replayed),
              0)
        << replayed;
    const std::string recorded = ReadText(trace);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), '\n') << "the trace ends mid-line";
    EXPECT_TRUE(recorded == ReadText(dir + "/replayed.jsonl")) << "the replay differs from the stopped run";
}

namespace {
// Each output option, with how its file is named in the refusal.
struct OutputOption {
    const char* option; // the file follows it
    const char* what;
    const char* frames; // a run long enough to write it
};
constexpr OutputOption kOutputs[] = {
    {"--trace ", "trace file", "60"},
    {"--record ", "replay file", "60"},
    {"--contact-sheet ", "contact sheet", "60"},
    {"--screenshot 5:", "screenshot", "60"},
    {"--save-state 5:", "state file", "60"},
    {"--scores ", "scores file", "3000"},
};
} // namespace

TEST(HeadlessFailures, AFolderAPipeOrADeviceAsAnyOutputIsRefusedBeforePlayAndLeftAsItWas) {
    namespace fs = std::filesystem;
    const std::string dir = FreshFolder("failures-targets");
    ASSERT_EQ(RunCommand("mkfifo " + Quote(dir + "/pipe")), 0);
    fs::create_directory(dir + "/folder");
    fs::create_symlink(dir + "/nothing", dir + "/dangling");
    // A device node of our own where mknod is allowed; the machine's are never risked.
    const bool device = RunCommand("mknod " + Quote(dir + "/device") + " c 1 3") == 0;
    struct Target {
        const char* name;
        const char* is;
    } const targets[] = {
        {"pipe", "it is a pipe"},
        {"folder", "it is a folder"},
        {"dangling", "it is a link that leads to nothing"},
        {"device", "it is a device"},
    };
    const std::string before = FolderSnapshot(dir);
    for (const OutputOption& o : kOutputs) {
        for (const Target& t : targets) {
            if (std::string(t.name) == "device" && !device) {
                continue;
            }
            const std::string path = dir + "/" + t.name;
            SCOPED_TRACE(std::string(o.option) + path);
            std::string out;
            EXPECT_EQ(RunCommand("timeout 30 " + Player("--seed 3 --frames " + std::string(o.frames) + " " + o.option +
                                                        Quote(path)),
                                 &out),
                      2);
            EXPECT_EQ(out, "ravelmoor-play: cannot write " + std::string(o.what) + " " + path + ": " + t.is + "\n");
        }
    }
    EXPECT_EQ(FolderSnapshot(dir), before);
}

TEST(HeadlessFailures, APlantedTemporaryLinkIsPassedByAndALinkToAFileIsWrittenThrough) {
    namespace fs = std::filesystem;
    const std::string dir = FreshFolder("failures-planted");
    const std::string outside = FreshFolder("failures-planted-outside") + "/theirs";
    // Someone else's file, which would also make sense as a table of scores.
    const std::string theirs = "ravelmoor-scores 1\n";
    for (const OutputOption& o : kOutputs) {
        SCOPED_TRACE(o.option);
        WriteText(outside, theirs);
        const std::string path = dir + "/output";
        fs::remove(path);
        fs::create_symlink(outside, path + ".tmp");
        std::string out;
        ASSERT_EQ(RunCommand(Player("--seed 3 --frames " + std::string(o.frames) + " " + o.option + Quote(path)), &out),
                  0)
            << out;
        EXPECT_EQ(ReadText(outside), theirs);
        EXPECT_EQ(fs::read_symlink(path + ".tmp"), outside);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_GT(fs::file_size(path), 0u);
        fs::remove(path + ".tmp");

        // A link to a file: the file is written, the link stays.
        const std::string written = ReadText(path);
        fs::remove(path);
        fs::remove(path + ".lock");
        fs::create_symlink(outside, path);
        ASSERT_EQ(RunCommand(Player("--seed 3 --frames " + std::string(o.frames) + " " + o.option + Quote(path)), &out),
                  0)
            << out;
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_NE(ReadText(outside), theirs);
        EXPECT_EQ(ReadText(outside).size(), written.size()) << "the link's file holds the same output";
        fs::remove(path);
        fs::remove(outside + ".lock");
        // Nothing else is left beside the output.
        EXPECT_EQ(FolderSnapshot(dir), "") << FolderSnapshot(dir);
    }
}

TEST(HeadlessFailures, AWindowRunChecksItsKeptFilesTheSameWay) {
    namespace fs = std::filesystem;
    const std::string dir = FreshFolder("failures-window-kept");
    const std::string config = dir + "/config", data = dir + "/data";
    const std::string env = "XDG_CONFIG_HOME=" + Quote(config) + " XDG_DATA_HOME=" + Quote(data) + " ";
    struct Case {
        std::string make; // the folder made where the file goes
        std::string what;
    } const cases[] = {
        {config + "/ravelmoor/settings", "settings file"},
        {data + "/ravelmoor/scores", "scores file"},
        {data + "/ravelmoor/states/quick.state", "quick slot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(config);
        fs::remove_all(data);
        fs::create_directories(c.make);
        std::string out;
        EXPECT_EQ(RunCommand("timeout 30 env " + env + PlayerCommand() + " --frames 60", &out), 2);
        EXPECT_EQ(out, "ravelmoor-play: cannot write " + c.what + " " + c.make + ": it is a folder\n");
        EXPECT_TRUE(fs::is_directory(c.make));
        // The exports open no window, so they leave the window's files alone.
        for (const char* exporting : {" --export-art ", " --export-sounds "}) {
            SCOPED_TRACE(exporting);
            EXPECT_EQ(RunCommand("timeout 30 env " + env + PlayerCommand() + exporting + Quote(dir + "/export") +
                                     " >/dev/null",
                                 &out),
                      0)
                << out;
        }
    }
}
