// The player's command line as a run: the settings the run driver takes,
// filled from the options, and the run driver opened from them with the
// options beside it; where the run's own lines go, and the check of stdout.
#pragma once

#include <cstdio>
#include <string>

#include "options.h"
#include "play/run_driver.h"

// The run driver's settings from the player's options, with the checks of
// the screenshots, the contact sheet and the states against the frames.
RunSettings RunSettingsOf(const Options& options);

// A run of the player: the run driver opened from the options, which it
// keeps as the run settled them (a replay's seed and frames, the seed drawn
// for a recording).
class PlayerRun : public RunDriver {
public:
    // 0, or the exit code (2) after one line on stderr.
    int open(const Options& given, const Role& role);
    const Options& options() const { return options_; }

private:
    Options options_;
};

// Whether the trace goes to stdout ("--trace -").
bool TraceToStdout(const Options& options);
// Where a run's own lines go (the summary, the pictures written, the score):
// stdout, unless the trace is written there.
std::FILE* InfoStream(const Options& options);
// Checks that what went to stdout was written; false with a one-line reason
// (stdout on a full disk).
bool FinishStdout(std::string& error);
