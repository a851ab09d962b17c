// ravelmoor-play: loads the game module and plays it in a window, or runs it
// headless (with pictures or without), or writes out its stand-in art and sounds.
#include <cstdio>

#include "headless/headless.h"
#include "media/text.h"
#include "options.h"
#include "outputs.h"
#include "setup.h"
#include "window/keymap.h"
#include "window/window_loop.h"

int main(int argc, char** argv) {
    Options options;
    const ParseResult parsed = ParseOptions(argc, argv, options);
    if (parsed.outcome == ParseResult::Help || parsed.outcome == ParseResult::Version) {
        std::fputs(parsed.outcome == ParseResult::Help ? HelpText() : VersionText(), stdout);
        if (std::string error; !FinishStdout(error)) {
            std::fprintf(stderr, "ravelmoor-play: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (parsed.outcome == ParseResult::Fail) {
        std::fprintf(stderr, "ravelmoor-play: %s\n", parsed.error.c_str());
        return 2;
    }
    // The keys file is the window's, but a bad one is refused in every kind of run.
    KeyMap keys;
    if (!LoadKeys(options, keys)) {
        return 2;
    }
    // A strings file's bad lines are refused as a keys file's are, one line for each.
    if (const std::vector<std::string> bad = StringsFileProblems(options.stringsPath); !bad.empty()) {
        for (const std::string& line : bad) {
            std::fprintf(stderr, "ravelmoor-play: %s\n", line.c_str());
        }
        return 2;
    }
    // Every file the run will write is looked at before anything is played.
    if (std::string error; !CheckOutputs(options, error)) {
        std::fprintf(stderr, "ravelmoor-play: %s\n", error.c_str());
        return 2;
    }
    int status = 0;
    if (!options.exportArtDir.empty() || !options.exportSoundsDir.empty()) {
        status = options.exportArtDir.empty() ? 0 : ExportArt(options);
        if (status == 0 && !options.exportSoundsDir.empty()) {
            status = ExportSounds(options);
        }
    } else {
        status = options.headless ? RunHeadless(options) : RunWindow(options, keys);
    }
    // A summary or score that did not reach stdout (a full disk) is a failure too.
    if (std::string error; !FinishStdout(error)) {
        std::fprintf(stderr, "ravelmoor-play: %s\n", error.c_str());
        status = status == 0 ? 1 : status;
    }
    return status;
}
