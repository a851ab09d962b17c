// The run's outputs, listed and checked before play.
#include "outputs.h"

#include "media/kept_file.h"
#include "play/savestates.h"
#include "play/scores.h"
#include "settings.h"

// Builds the list from the options alone and opens nothing. Its order decides which problem
// CheckOutputs reports when several paths are bad.
std::vector<RunOutput> RunOutputs(const Options& o) {
    std::vector<RunOutput> out;
    const auto add = [&out](const char* what, const std::string& path) {
        // An empty path means the output was not asked for, so callers can add each one without
        // testing it.
        if (!path.empty()) {
            out.push_back(RunOutput{what, path});
        }
    };
    // Here "-" stands for stdout, not for a file of that name.
    if (o.tracePath != "-") {
        add("trace file", o.tracePath);
    }
    add("replay file", o.recordPath);
    add("contact sheet", o.contactSheetPath);
    for (const ScreenshotRequest& s : o.screenshots) {
        add("screenshot", s.file);
    }
    for (const StateSaveRequest& s : o.saveStates) {
        add("state file", s.file);
    }
    // The export options write their files and quit without opening a window, so the kept files
    // play no part.
    const bool window = !o.headless && o.exportArtDir.empty() && o.exportSoundsDir.empty();
    // The default table takes only the player's own games in the window.
    const bool playerPlays = o.replayPath.empty() && !o.autoplay;
    // A table named by the user is listed in every kind of run.
    add("scores file", !o.scoresPath.empty() ? o.scoresPath : window && playerPlays ? DefaultScoresPath() : "");
    if (window) {
        add("settings file", DefaultSettingsPath());
        add("quick slot", QuickSlotPath());
    }
    return out;
}

// Stops at the first problem; error is left alone when all paths pass.
bool CheckOutputs(const Options& o, std::string& error) {
    for (const RunOutput& output : RunOutputs(o)) {
        if (const std::string problem = OutputProblem(output.path); !problem.empty()) {
            error = "cannot write " + output.what + " " + output.path + ": " + problem;
            return false;
        }
    }
    return true;
}
