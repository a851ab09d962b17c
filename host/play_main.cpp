// ravelmoor-play: loads the game module and plays it in a window, or runs it
// headless (with pictures or without), or writes out its stand-in art.
#include <cstdio>

#include "headless/headless.h"
#include "options.h"
#include "window/window_loop.h"

int main(int argc, char** argv) {
    Options options;
    const ParseResult parsed = ParseOptions(argc, argv, options);
    if (parsed.outcome == ParseResult::Help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }
    if (parsed.outcome == ParseResult::Version) {
        std::fputs(VersionText(), stdout);
        return 0;
    }
    if (parsed.outcome == ParseResult::Fail) {
        std::fprintf(stderr, "ravelmoor-play: %s\n", parsed.error.c_str());
        return 2;
    }
    if (!options.exportArtDir.empty()) {
        return ExportArt(options);
    }
    return options.headless ? RunHeadless(options) : RunWindow(options);
}
