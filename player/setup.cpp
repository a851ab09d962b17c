// The player's options as the run driver's settings, and the player's run.
#include "setup.h"

#include <cerrno>
#include <cstring>

// Copies the options into the run driver's settings, opens the driver with them, then takes back
// the frames and seed it settled on. The stdout helpers move a run's own lines to stderr when the
// trace takes stdout, and flush at the end to learn whether the writes succeeded.
RunSettings RunSettingsOf(const Options& o) {
    RunSettings s;
    s.modulePath = o.modulePath;
    s.seedGiven = o.seedGiven;
    s.seed = o.seed;
    s.autoplay = o.autoplay;
    s.frames = o.frames;
    s.framesGiven = o.framesGiven;
    s.dt = o.dt;
    s.dtGiven = o.dtGiven;
    s.mediaDir = o.mediaDir;
    s.mediaNamedOnly = o.mediaNamedOnly;
    s.stringsPath = o.stringsPath;
    s.fontPath = o.fontPath;
    s.replayPath = o.replayPath;
    s.loadStatePath = o.loadStatePath;
    s.tracePath = o.tracePath;
    s.recordPath = o.recordPath;
    s.saveStates = o.saveStates;
    s.verbose = o.verbose;
    // A replay's frames are known to the option checks as given ones.
    s.checkFrames = [o](long frames) {
        // The lambda holds its own copy of the options, and each call changes only a fresh copy of
        // that.
        Options settled = o;
        settled.frames = frames;
        settled.framesGiven = true;
        return CheckFrames(settled).error;
    };
    return s;
}

int PlayerRun::open(const Options& given, const Role& role) {
    options_ = given;
    const int code = RunDriver::open(RunSettingsOf(given), role);
    // Copied back whatever the code is, so a failed open changes options() too.
    const RunSettings& settled = settings();
    options_.frames = settled.frames;
    options_.framesGiven = settled.framesGiven;
    options_.seed = settled.seed;
    options_.seedGiven = settled.seedGiven;
    return code;
}

bool TraceToStdout(const Options& o) {
    return o.tracePath == "-";
}

std::FILE* InfoStream(const Options& o) {
    return TraceToStdout(o) ? stderr : stdout;
}

bool FinishStdout(std::string& error) {
    // Cleared so that an older, unrelated errno cannot end up in the message; EIO fills in when
    // the failure sets none.
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    error = std::string("cannot write to stdout: ") + std::strerror(errno != 0 ? errno : EIO);
    return false;
}
