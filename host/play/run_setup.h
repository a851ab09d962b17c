// What every kind of run sets up from its settings before the game starts:
// the media folder, the strings table, the fonts and the trace file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "media/media.h"
#include "media/text.h"
#include "play/run_settings.h"

class Autopilot;
class CallHash;
class RecordingHost;
class RunWatch;
class TextDrawer;

// Who else sees every host call, beside the trace file.
struct CallWatchers {
    RunWatch* watch = nullptr;
    Autopilot* pilot = nullptr;
    CallHash* hash = nullptr;
};

// The trace: a file, or stdout for "--trace -".
struct TraceOutput {
    std::FILE* file = nullptr;
    bool toStdout = false;
    int failure = 0; // errno of the first write that failed
};

struct PlayerSetup {
    MediaFolder media;
    StringTable strings;
    std::string font, boldFont;          // the files the text is drawn with
    std::vector<std::uint8_t> fontBytes; // the font named in the settings, read and checked with the inputs
    TraceOutput trace;
    std::string tracePath;

    PlayerSetup() = default;
    ~PlayerSetup();
    PlayerSetup(const PlayerSetup&) = delete;
    PlayerSetup& operator=(const PlayerSetup&) = delete;

    // The files a run reads: the media folder, the strings file and the font.
    // False with a one-line reason naming the file.
    bool readInputs(const RunSettings& settings, std::string& error);
    // The fonts handed to `text`: the named font's for both weights, else the
    // player's regular and bold files, read now; false with the reason.
    bool openText(TextDrawer& text, std::string& error) const;
    // readInputs, then the trace file opened.
    bool prepare(const RunSettings& settings, std::string& error);
    // Streams the host's calls to the trace file, if there is one, and to
    // the watchers.
    void attach(RecordingHost& host, const CallWatchers& watchers = {});
    // Whether some of the trace could not be written (a full disk).
    bool traceFailed() const;
    // Writes out and closes the trace; false with a one-line reason if any of
    // it could not be written. True when there is no trace.
    bool finishTrace(std::string& error);
};

// Whether the trace goes to stdout (a trace path of "-").
bool TraceToStdout(const RunSettings& settings);
// Where a run's own lines go (the summary, the pictures written, the score):
// stdout, unless the trace is written there.
std::FILE* InfoStream(const RunSettings& settings);
