// What one run is asked to do, in the run driver's own terms. Each player
// program fills it from its own options (the player's command line, the
// frontend core's options); the run driver settles it as it opens the run:
// a replay brings its seed and its frames, a recording draws its seed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct StateSaveRequest {
    long frame = 0; // after this frame's RenderFrame, counted from 1
    std::string file;
};

struct RunSettings {
    // [SECTION] The game
    std::string modulePath; // the module file ("": the installed one); not for a linked game
    bool seedGiven = false;
    std::uint32_t seed = 0;
    bool autoplay = false; // the autopilot plays

    // [SECTION] The frames: how many, and the time each one hands the game
    long frames = 600;
    bool framesGiven = false;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;

    // [SECTION] What the run reads
    std::string mediaDir;
    bool mediaNamedOnly = false; // no media folder but mediaDir, not even the default one
    std::string stringsPath;
    std::string fontPath;
    std::string replayPath;    // play a replay back
    std::string loadStatePath; // start from this savestate

    // [SECTION] What the run writes
    std::string tracePath;                    // every host call; "-" for stdout
    std::string recordPath;                   // a replay of the run
    std::vector<StateSaveRequest> saveStates; // the game's state after these frames
    bool verbose = false;                     // name every picture missing from the media folder

    // The program's own checks of what depends on the number of frames, asked
    // again once a replay has told it; a reason (one line) ends the run
    // before anything is played.
    std::function<std::string(long frames)> checkFrames;
};
