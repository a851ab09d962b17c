// What every kind of run sets up from the options before the game starts:
// the media folder, the strings table, the fonts and the trace file.
#pragma once

#include <fstream>
#include <string>

#include "media/media.h"
#include "media/text.h"
#include "options.h"

class Autopilot;
class CallHash;
class RecordingHost;
class RunWatch;

// Who else sees every host call, beside the trace file.
struct CallWatchers {
    RunWatch* watch = nullptr;
    Autopilot* pilot = nullptr;
    CallHash* hash = nullptr;
};

struct PlayerSetup {
    MediaFolder media;
    StringTable strings;
    std::string font, boldFont;
    std::ofstream trace;

    // False with a one-line reason: a media folder, strings file or trace
    // file that cannot be used.
    bool prepare(const Options& options, std::string& error);
    // Streams the host's calls to the trace file, if there is one, and to
    // the watchers.
    void attach(RecordingHost& host, const CallWatchers& watchers = {});
};
