// The player's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScreenshotRequest {
    long frame = 0; // after this frame's RenderFrame, counted from 1
    std::string file;
};

struct Options {
    bool headless = false;
    long frames = 600; // headless runs; a window runs until closed unless given
    bool framesGiven = false;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
    bool seedGiven = false;
    std::uint32_t seed = 0;
    std::string tracePath;
    std::string modulePath;
    std::string mediaDir;
    std::string stringsPath;
    std::string keysPath;
    std::string fontPath;
    int scale = 1;
    bool fullscreen = false;
    bool mute = false;
    std::vector<ScreenshotRequest> screenshots;
    std::string exportArtDir;
};

struct ParseResult {
    enum Outcome { Run, Help, Fail } outcome = Run;
    std::string error; // one line, for Fail
};

ParseResult ParseOptions(int argc, char** argv, Options& out);
const char* HelpText();
