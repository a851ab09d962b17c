// What every kind of run sets up from the options before the game starts:
// the media folder, the strings table, the fonts and the trace file.
#pragma once

#include <fstream>
#include <string>

#include "media.h"
#include "options.h"
#include "text.h"

class RecordingHost;

struct PlayerSetup {
    MediaFolder media;
    StringTable strings;
    std::string font, boldFont;
    std::ofstream trace;

    // False with a one-line reason: a media folder, strings file or trace
    // file that cannot be used.
    bool prepare(const Options& options, std::string& error);
    // Streams the host's calls to the trace file, if there is one.
    void attachTrace(RecordingHost& host);
};
