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
    struct Case {
        const char* arguments;
        const char* says;  // on stderr
        const char* never; // on stdout: the file named as written
    } const cases[] = {
        {"--seed 1 --frames 600 --trace /dev/full", "cannot write trace file /dev/full: No space left on device",
         "trace:"},
        {"--seed 1 --frames 120 --contact-sheet /dev/full", "contact sheet: cannot write /dev/full", "contact sheet:"},
        {"--seed 1 --frames 10 --screenshot 5:/dev/full", "screenshot: cannot write /dev/full", "screenshot:"},
        {"--seed 1 --frames 10 --record /dev/full", "cannot write replay file /dev/full", "record:"},
        {"--seed 1 --frames 10 >/dev/full", "cannot write to stdout: No space left on device", nullptr},
        {"--seed 1 --frames 10 --json >/dev/full", "cannot write to stdout: No space left on device", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string err = dir + "/err.txt", out = dir + "/out.txt";
        std::string command = Player(c.arguments) + " 2>" + Quote(err);
        if (std::string(c.arguments).find('>') == std::string::npos) {
            command += " >" + Quote(out);
        }
        std::filesystem::remove(out);
        EXPECT_EQ(RunCommand("(timeout 30 " + command + ")"), 1);
        EXPECT_NE(ReadText(err).find(c.says), std::string::npos) << ReadText(err);
        if (c.never != nullptr) {
            EXPECT_NE(ReadText(out).find("frames:"), std::string::npos) << "the summary is still printed";
            EXPECT_EQ(ReadText(out).find(c.never), std::string::npos) << ReadText(out);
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
