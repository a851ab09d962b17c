// Command-line parsing: one table of every option drives the parser and the
// help text; then the checks between options.
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "play/replay.h"

namespace {
// Accepts a decimal number that fills the whole string, and leaves out untouched when it refuses.
bool ParseLong(const std::string& s, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but never resets it, so a value left by an earlier call would
    // make a good number look bad.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // An empty string leaves end at the start, and "12x" leaves it at the x; both are refused, as
    // is a number too large for a long.
    if (errno != 0 || end == s.c_str() || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

// "FRAME:FILE", a frame from 1 and a file name that is not empty.
bool ParseFrameAndFile(const std::string& v, long& frame, std::string& file) {
    // The first colon divides the two, so the file name may hold more of them: "10:a:b.png" is
    // frame 10 and file "a:b.png".
    const std::size_t colon = v.find(':');
    // frame may already be written when a later test refuses the value ("0:x.png" sets it to 0),
    // so callers parse into a fresh request and store it only on success.
    if (colon == std::string::npos || !ParseLong(v.substr(0, colon), frame) || frame < 1 || colon + 1 >= v.size()) {
        return false;
    }
    file = v.substr(colon + 1);
    return true;
}
} // namespace

// [SECTION] The option table
// One row an option: its name, the name of its value in the help (none for a
// switch), what it does with the value, and its help line (continuation lines
// after '\n'). The rows' order is the order of --help.
namespace {
using Parser = ParseResult (*)(Options& o, const std::string& name, const std::string& value);

// One row of the table. ParseOptions looks at name and value to decide how many arguments to take,
// then calls parse; OptionLines reads the same row for the help.
struct OptionRow {
    const char* name;
    const char* value; // nullptr: a switch, which takes no value
    // A plain function pointer, so the lambdas in the table can capture nothing; they reach the
    // options only through the first parameter.
    Parser parse;
    const char* help; // nullptr: accepted but not listed
};

ParseResult Ok() {
    // The default outcome is Run, which tells ParseOptions to go on to the next argument.
    return ParseResult{};
}
ParseResult Fail(const std::string& why) {
    return ParseResult{ParseResult::Fail, why};
}

// A whole number from lowest to highest.
bool ParseWhole(const std::string& v, long lowest, long highest, long& out) {
    // out receives the number before the range is tested, so after a refusal it may hold a value
    // outside the range. Callers pass a local and copy it only on success.
    return ParseLong(v, out) && out >= lowest && out <= highest;
}

// Serves both volume rows. The name it is handed picks the field and fills in the error text, so a
// further row using it would count as the sound volume unless the test below learns its name.
ParseResult ParseVolume(Options& o, const std::string& name, const std::string& v) {
    long volume = 0;
    if (!ParseWhole(v, 0, 100, volume)) {
        return Fail(name + " needs a whole number from 0 to 100");
    }
    // The Given flag set along with the volume is what makes ApplySettings leave this value alone
    // when the settings file holds another.
    const bool music = name == "--music-volume";
    (music ? o.musicVolume : o.soundVolume) = static_cast<int>(volume);
    (music ? o.musicVolumeGiven : o.soundVolumeGiven) = true;
    return Ok();
}

// Options whose value is a path kept as given.
template <std::string Options::*Field> ParseResult Path(Options& o, const std::string&, const std::string& v) {
    // The field is a template argument, so each row gets its own function with the plain Parser
    // signature. An empty value is stored too and then reads as the option not given.
    o.*Field = v;
    return Ok();
}

// Switches.
template <bool Options::*Field> ParseResult Switch(Options& o, const std::string&, const std::string&) {
    // A switch can only turn its field on; giving it twice changes nothing.
    o.*Field = true;
    return Ok();
}

// The parser compares against every row in turn, so names must differ: of two equal ones only the
// first would be found. A new option needs only its row here, plus a test in CheckOptions if it
// clashes with others.
constexpr OptionRow kOptions[] = {
    {"--media", "DIR", Path<&Options::mediaDir>,
     "the media folder (default: Media beside this program, then ./Media);\n"
     "whatever is missing is drawn with stand-in art"},
    {"--strings", "FILE", Path<&Options::stringsPath>, "texts for the game's text keys, added over the built-in table"},
    {"--keys", "FILE", Path<&Options::keysPath>, "key remapping (see README: one \"KEY = GAMEKEY\" a line)"},
    {"--font", "FILE", Path<&Options::fontPath>, "the TrueType font for text"},
    {"--scale", "N",
     [](Options& o, const std::string&, const std::string& v) {
         long scale = 0;
         if (!ParseWhole(v, 1, 8, scale)) {
             return Fail("--scale needs a whole number from 1 to 8");
         }
         o.scale = static_cast<int>(scale);
         // Marks the scale as the command line's, so neither the kept scale nor the kept window
         // size replaces it.
         o.scaleGiven = true;
         return Ok();
     },
     "window size as a multiple of 800 x 600 (default 1)"},
    {"--fullscreen", nullptr, Switch<&Options::fullscreen>, "fill the screen, letterboxed"},
    {"--mute", nullptr, Switch<&Options::mute>, "start with the sound off (M turns it on)"},
    {"--music-volume", "N", ParseVolume, "music from 0 to 100 (default 100, or as the settings keep it)"},
    {"--sound-volume", "N", ParseVolume, "sounds from 0 to 100 (default 100, or as the settings keep it)"},
    {"--scores", "FILE", Path<&Options::scoresPath>,
     "the best-scores table (a window's default: $XDG_DATA_HOME/ravelmoor/scores;\n"
     "headless runs keep scores only in a table named here)"},
    {"--headless", nullptr, Switch<&Options::headless>, "run without a window or audio device"},
    {"--frames", "N",
     [](Options& o, const std::string&, const std::string& v) {
         // This parses straight into the options, so a refused value may stay in o.frames; the
         // failure ends the parsing, and the options are then not used. Zero is accepted.
         if (!ParseLong(v, o.frames) || o.frames < 0) {
             return Fail("--frames needs a whole number of frames, 0 or more");
         }
         o.framesGiven = true;
         return Ok();
     },
     "frames to run (headless default 600; a window runs until closed)"},
    {"--dt", "SECONDS",
     [](Options& o, const std::string&, const std::string& v) {
         char* end = nullptr;
         o.dt = std::strtod(v.c_str(), &end);
         // strtod also reads "inf" and "nan", which isfinite turns away. A fraction such as "1/60"
         // stops at the slash and is refused, so the time must be written as a decimal.
         if (end == v.c_str() || *end != '\0' || !std::isfinite(o.dt) || o.dt < 0) {
             return Fail("--dt needs a time in seconds, 0 or more");
         }
         o.dtGiven = true;
         return Ok();
     },
     "fixed time for each Update (headless default 1/60; a window uses the clock)"},
    {"--seed", "N",
     [](Options& o, const std::string&, const std::string& v) {
         long seed = 0;
         // The range is tested while the number is still a long, before the cast to 32 bits;
         // otherwise 4294967296 would quietly become seed 0.
         if (!ParseWhole(v, 0, 0xFFFFFFFFL, seed)) {
             return Fail("--seed needs a whole number from 0 to 4294967295");
         }
         o.seedGiven = true;
         o.seed = static_cast<std::uint32_t>(seed);
         return Ok();
     },
     "fix the game's random seed (SetMiniGameSeed)"},
    {"--screenshot", "F:PNG",
     [](Options& o, const std::string&, const std::string& v) {
         ScreenshotRequest shot;
         if (!ParseFrameAndFile(v, shot.frame, shot.file)) {
             return Fail("--screenshot needs FRAME:FILE.png with a frame from 1");
         }
         // Each use appends a request, where repeating a path or number option keeps only the last
         // value.
         o.screenshots.push_back(shot);
         return Ok();
     },
     "write the screen after frame F (from 1) to PNG; repeatable"},
    {"--load-state", "FILE", Path<&Options::loadStatePath>, "start the game from a savestate"},
    {"--save-state", "F:FILE",
     [](Options& o, const std::string&, const std::string& v) {
         StateSaveRequest save;
         if (!ParseFrameAndFile(v, save.frame, save.file)) {
             return Fail("--save-state needs FRAME:FILE with a frame from 1");
         }
         // Kept in the order given and not sorted by frame; the same frame may be asked for more
         // than once.
         o.saveStates.push_back(save);
         return Ok();
     },
     "write the game's state after frame F (from 1) to FILE; repeatable"},
    {"--trace", "FILE", Path<&Options::tracePath>,
     "write every host call as one JSON object a line; - writes it to stdout,\n"
     "and the run's own lines (summary, score) then go to stderr"},
    {"--autoplay", nullptr, Switch<&Options::autoplay>,
     "the autopilot plays, level after level (headless: until the game\n"
     "ends unless --frames is given)"},
    {"--record", "FILE", Path<&Options::recordPath>,
     "write a replay of the run: seed, input events, elapsed times, checks"},
    {"--replay", "FILE", Path<&Options::replayPath>, "play a replay back exactly (its seed, events and times)"},
    {"--contact-sheet", "F", Path<&Options::contactSheetPath>,
     "headless: write a PNG grid of thumbnails of every K-th frame"},
    {"--every", "K",
     [](Options& o, const std::string&, const std::string& v) {
         // At least 1, as CheckFrames takes this number for the frame of the first thumbnail.
         if (!ParseLong(v, o.every) || o.every < 1) {
             return Fail("--every needs a whole number of frames from 1");
         }
         o.everyGiven = true;
         return Ok();
     },
     "the contact sheet's K (default 60)"},
    {"--render", nullptr, Switch<&Options::render>, "headless: draw every frame into the raster"},
    {"--json", nullptr, Switch<&Options::json>, "headless: print the summary as one JSON object"},
    {"--verbose", nullptr, Switch<&Options::verbose>, "name every picture and sound that is not in the media folder"},
    {"--export-art", "DIR", Path<&Options::exportArtDir>,
     "write the stand-in sheet of every texture the game loads as PNG, then quit"},
    {"--export-sounds", "DIR", Path<&Options::exportSoundsDir>,
     "write the stand-in of every sound and the music the game plays as WAV, then quit"},
    {"--module", "PATH", Path<&Options::modulePath>, "the game module (default: libravelmoor.so beside this program)"},
    {"--help", nullptr,
     [](Options&, const std::string&, const std::string&) {
         // An outcome other than Run ends ParseOptions at once: later arguments are not read and
         // the checks between options are skipped. A bad option before --help is still reported
         // first.
         return ParseResult{ParseResult::Help, {}};
     },
     "this text"},
    {"-h", nullptr,
     [](Options&, const std::string&, const std::string&) {
         return ParseResult{ParseResult::Help, {}};
     },
     nullptr},
    {"--version", nullptr,
     [](Options&, const std::string&, const std::string&) {
         return ParseResult{ParseResult::Version, {}};
     },
     "the player's version"},
};

// The option lines of --help: the name and value in a column of 18, then the
// help; continuation lines under the help.
std::string OptionLines() {
    constexpr std::size_t kColumn = 18;
    // The indent for continuation lines equals what stands before the help on a first line: two
    // spaces, the column of 18 and one space, 21 in all.
    const std::string under(2 + kColumn + 1, ' ');
    std::string out;
    for (const OptionRow& row : kOptions) {
        // A row without help, such as -h, still parses but gets no line.
        if (row.help == nullptr) {
            continue;
        }
        std::string head = row.name;
        if (row.value != nullptr) {
            head += std::string(" ") + row.value;
        }
        // The larger size is taken because resize would otherwise cut a long head. "--mute" gets
        // 12 spaces, while "--export-sounds DIR" has 19 characters, stays whole and starts its
        // help one place further right.
        head.resize(std::max(head.size(), kColumn), ' ');
        out += "  " + head + " ";
        for (const char* c = row.help; *c != '\0'; ++c) {
            out += *c;
            // The newline itself is already copied, so the indent lands at the start of the
            // following line.
            if (*c == '\n') {
                out += under;
            }
        }
        out += '\n';
    }
    return out;
}
} // namespace

// [SECTION] Help and parsing
const char* HelpText() {
    // Static, so the text is put together on the first call and the returned pointer stays good
    // after the function returns.
    static const std::string text =
        "usage: ravelmoor-play [options]\n"
        "Plays Ravelmoor in a window, or runs it headless.\n"
        "\n" +
        OptionLines() +
        "\n"
        "Keys: left and right arrows walk, space jumps, A S D attack high, medium and low;\n"
        "P or Pause pauses and goes on, - and = (or +) turn the volume down and up, M mutes;\n"
        "F11 switches full screen, Esc quits. When a game ends: Enter plays again, Esc quits.\n"
        "F5 saves the game to the quick slot, F9 loads it, Backspace held rewinds; F9 and Backspace\n"
        "also take a finished game back into play. The first screen waits for the first key, click or\n"
        "controller button (not with --autoplay, --replay or --frames).\n"
        "A game controller: D-pad or left stick walks, south button (A) jumps, west (X) strikes low,\n"
        "north (Y) high, east (B) medium; Start pauses (and plays again when a game has ended).\n"
        "The window pauses by itself when it loses the focus or is minimised.\n"
        "Settings (volume, mute, scale, window size) are kept in $XDG_CONFIG_HOME/ravelmoor/settings;\n"
        "options given here win over them.\n"
        "\n"
        "Bounds: a strings or keys file holds at most 4 MB; a replay at most 64 MB, 864000 frames and\n"
        "1000000 events; a picture at most 8192 x 8192 pixels, and one game's pictures 512 MB decoded\n"
        "(anything over is drawn with stand-in art); a text drawn at most 1024 bytes.\n"
        "Exit codes: 0 done; 1 an output could not be written, or no window can be shown; 2 bad\n"
        "arguments or input files (nothing is played); 3 a replay went its own way; 128 + N stopped\n"
        "by signal N (130 for Ctrl+C, 143 for SIGTERM; headless runs stop at the end of a frame).\n";
    return text.c_str();
}

const char* VersionText() {
    return "ravelmoor-play " RAVELMOOR_VERSION "\n";
}

// Reads the arguments from left to right and stops at the first that does not lead on. The options
// may then be partly filled, so the caller has to look at the outcome before using them.
ParseResult ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions) {
            // The whole argument must match: shortened names and the form "--scale=2" are unknown
            // options.
            if (arg == r.name) {
                row = &r;
                break;
            }
        }
        if (row == nullptr) {
            return Fail("unknown option " + arg + " (try --help)");
        }
        std::string v;
        if (row->value != nullptr) {
            // An option with a value must not be the last argument, as its value is the argument
            // after it.
            if (i + 1 >= argc) {
                return Fail("option " + arg + " needs a value");
            }
            // Taken whatever it looks like, so "--trace --json" writes the trace to a file named
            // "--json". Moving i on keeps the value from being read as an option itself.
            v = argv[++i];
        }
        if (const ParseResult r = row->parse(o, arg, v); r.outcome != ParseResult::Run) {
            return r;
        }
    }
    // Checked only after the last argument, so the order of options on the command line makes no
    // difference to these rules.
    return CheckOptions(o);
}

// Takes the options as changeable because an autoplay run gets its number of frames here. The
// first broken rule is the one reported.
ParseResult CheckOptions(Options& o) {
    if (!o.headless) {
        const std::pair<bool, const char*> headlessOnly[] = {
            {!o.contactSheetPath.empty(), "--contact-sheet"}, {o.render, "--render"}, {o.json, "--json"}};
        for (const auto& [given, name] : headlessOnly) {
            if (given) {
                return Fail(std::string(name) + " works with --headless only");
            }
        }
    }
    // everyGiven is needed because every holds 60 by default, so the number alone cannot tell
    // whether the option was used.
    if (o.everyGiven && o.contactSheetPath.empty()) {
        return Fail("--every goes with --contact-sheet");
    }
    if (o.json && o.tracePath == "-") {
        return Fail("--json and --trace - both write to stdout: give the trace a file");
    }
    // Only a length asked for with --frames is tested here, before any play; a run without it has
    // no number from the user to refuse.
    if (!o.recordPath.empty() && o.framesGiven && o.frames > kReplayMostFrames) {
        return Fail("--record: a replay holds at most " + std::to_string(kReplayMostFrames) + " frames (" +
                    kReplayMostFramesText + "), not " + std::to_string(o.frames));
    }
    // Handled before the autoplay default and CheckFrames, both of which work on a length that a
    // replay does not take from the options.
    if (!o.replayPath.empty()) {
        // A replay brings its own seed, times, frames and input.
        const std::pair<bool, const char*> conflicts[] = {{o.seedGiven, "--seed"},
                                                          {o.dtGiven, "--dt"},
                                                          {o.framesGiven, "--frames"},
                                                          {o.autoplay, "--autoplay"},
                                                          {!o.recordPath.empty(), "--record"},
                                                          {!o.loadStatePath.empty(), "--load-state"}};
        for (const auto& [given, name] : conflicts) {
            if (given) {
                return Fail(
                    std::string("--replay takes its seed, times, frames, input and states from the file: leave out ") +
                    name);
            }
        }
        // Until then o.frames is still the default 600, and a check now would refuse a screenshot
        // of frame 1000 even if the replay is longer.
        return ParseResult{}; // the frames are known once the file is read: CheckFrames then
    }
    // This must come before CheckFrames: with the default 600, a screenshot of frame 5000 would be
    // refused, while against 216000 it passes. A length given with --frames is kept.
    if (o.headless && o.autoplay && !o.framesGiven) {
        o.frames = kAutoplayMostFrames;
    }
    return CheckFrames(o);
}

ParseResult CheckFrames(const Options& o) {
    // A window without --frames has no last frame, so there is nothing to compare the requests
    // with.
    const bool known = o.headless || o.framesGiven;
    if (!known) {
        return ParseResult{};
    }
    for (const ScreenshotRequest& s : o.screenshots) {
        // Frames count from 1, so the last one is allowed: of 600 frames, 600 passes and 601 is
        // refused.
        if (s.frame > o.frames) {
            return Fail("--screenshot " + std::to_string(s.frame) + " lies beyond the last frame (" +
                        std::to_string(o.frames) + " frames)");
        }
    }
    for (const StateSaveRequest& s : o.saveStates) {
        if (s.frame > o.frames) {
            return Fail("--save-state " + std::to_string(s.frame) + " lies beyond the last frame (" +
                        std::to_string(o.frames) + " frames)");
        }
    }
    // The first thumbnail falls on frame every, not on the first frame. With 60 for both the sheet
    // gets one picture; a run of 59 would leave it empty.
    if (!o.contactSheetPath.empty() && o.frames < o.every) {
        return Fail("--contact-sheet: the run of " + std::to_string(o.frames) +
                    " frames ends before its first thumbnail at frame " + std::to_string(o.every));
    }
    return ParseResult{};
}
