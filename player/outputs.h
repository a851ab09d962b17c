// The files a run will write, all looked at before anything is played, so
// that a folder, a pipe or a device given as one is refused the same way
// whichever output it is, and nothing is played only to be lost.
#pragma once

#include <string>
#include <vector>

#include "options.h"

struct RunOutput {
    std::string what; // "trace file", "screenshot", ...
    std::string path;
};

// Every file this run may write: the ones named on the command line, and in
// a window the kept files (the best scores, the settings, the quick slot).
std::vector<RunOutput> RunOutputs(const Options& options);
// False with "cannot write WHAT PATH: why" for the first that cannot be written.
bool CheckOutputs(const Options& options, std::string& error);
