// The player's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/run_settings.h" // StateSaveRequest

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
    bool mediaNamedOnly = false; // no media folder but mediaDir, not even the default one (a frontend core)
    std::string stringsPath;
    std::string keysPath;
    std::string fontPath;
    int scale = 1;
    bool scaleGiven = false;
    int windowWidth = 0, windowHeight = 0; // from the settings file; 0: the scale's size
    bool fullscreen = false;
    bool mute = false;
    int musicVolume = 100, soundVolume = 100; // 0 to 100
    bool musicVolumeGiven = false, soundVolumeGiven = false;
    std::string scoresPath; // the best-scores table; a window uses the default one without it
    std::vector<ScreenshotRequest> screenshots;
    std::string exportArtDir;
    std::string exportSoundsDir;
    bool autoplay = false;        // the autopilot plays
    std::string recordPath;       // write a replay of the run
    std::string replayPath;       // play a replay back
    std::string contactSheetPath; // headless: thumbnails of every K-th frame
    long every = 60;              // K for the contact sheet
    bool everyGiven = false;
    bool render = false;                      // headless: draw every frame even with no picture asked
    bool json = false;                        // headless: the summary as one JSON object
    bool verbose = false;                     // name every picture missing from the media folder
    std::string loadStatePath;                // start from this savestate
    std::vector<StateSaveRequest> saveStates; // write the game's state after these frames
};

// A headless autopilot run without --frames stops when the game ends, or
// after this many frames (an hour at 60 frames a second).
constexpr long kAutoplayMostFrames = 216000;

struct ParseResult {
    enum Outcome { Run, Help, Version, Fail } outcome = Run;
    std::string error; // one line, for Fail
};

ParseResult ParseOptions(int argc, char** argv, Options& out);
// The checks between options, once all are read (and again once a replay
// has told how many frames it holds).
ParseResult CheckOptions(Options& options);
// Screenshots and the contact sheet against the number of frames.
ParseResult CheckFrames(const Options& options);
const char* HelpText();
// "ravelmoor-play VERSION", the project's version.
const char* VersionText();
