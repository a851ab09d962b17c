// Command-line parsing: every option, its checks and the help text.
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "play/replay.h"

namespace {
// Turns the argument list into an Options in one pass, then judges the options against each other.
// ParseOptions checks each value by itself and stops at the first error; after the last argument
// CheckOptions looks for combinations that cannot go together and, unless a replay is given, ends
// in CheckFrames. Values are written as they are read, so a failed parse can leave the Options
// partly filled. Flags such as framesGiven tell a given value from a default, and the later checks
// rest on them.
bool ParseLong(const std::string& s, long& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    // Overflow sets errno, a text without digits leaves end at its start, and trailing text leaves
    // end short of the terminator, so "12x" and "" are refused. errno has to be cleared beforehand
    // because strtol does not reset it on success.
    if (errno != 0 || end == s.c_str() || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

// "FRAME:FILE", a frame from 1 and a file name that is not empty.
bool ParseFrameAndFile(const std::string& v, long& frame, std::string& file) {
    // The first colon splits, so a file name may hold colons itself: "12:a:b" gives frame 12 and
    // the file "a:b".
    const std::size_t colon = v.find(':');
    // "0:x" fails on the frame and "5:" on the last test, where colon + 1 equals the size. The
    // frame may already have been written when this fails; the file is set on success only.
    if (colon == std::string::npos || !ParseLong(v.substr(0, colon), frame) || frame < 1 || colon + 1 >= v.size()) {
        return false;
    }
    file = v.substr(colon + 1);
    return true;
}
} // namespace

// One string literal joined from pieces, so the pointer stays valid for the whole run and must not
// be freed. The ranges and defaults in it are plain text: a limit changed in the checks below has
// to be changed here too.
const char* HelpText() {
    return "usage: ravelmoor-play [options]\n"
           "Plays Ravelmoor in a window, or runs it headless.\n"
           "\n"
           "  --media DIR        the media folder (default: Media beside this program, then ./Media);\n"
           "                     whatever is missing is drawn with stand-in art\n"
           "  --strings FILE     texts for the game's text keys, added over the built-in table\n"
           "  --keys FILE        key remapping (see README: one \"KEY = GAMEKEY\" a line)\n"
           "  --font FILE        the TrueType font for text\n"
           "  --scale N          window size as a multiple of 800 x 600 (default 1)\n"
           "  --fullscreen       fill the screen, letterboxed\n"
           "  --mute             start with the sound off (M turns it on)\n"
           "  --music-volume N   music from 0 to 100 (default 100, or as the settings keep it)\n"
           "  --sound-volume N   sounds from 0 to 100 (default 100, or as the settings keep it)\n"
           "  --scores FILE      the best-scores table (a window's default: $XDG_DATA_HOME/ravelmoor/scores;\n"
           "                     headless runs keep scores only in a table named here)\n"
           "  --headless         run without a window or audio device\n"
           "  --frames N         frames to run (headless default 600; a window runs until closed)\n"
           "  --dt SECONDS       fixed time for each Update (headless default 1/60; a window uses the clock)\n"
           "  --seed N           fix the game's random seed (SetMiniGameSeed)\n"
           "  --screenshot F:PNG write the screen after frame F (from 1) to PNG; repeatable\n"
           "  --load-state FILE  start the game from a savestate\n"
           "  --save-state F:FILE write the game's state after frame F (from 1) to FILE; repeatable\n"
           "  --trace FILE       write every host call as one JSON object a line; - writes it to stdout,\n"
           "                     and the run's own lines (summary, score) then go to stderr\n"
           "  --autoplay         the autopilot plays, level after level (headless: until the game\n"
           "                     ends unless --frames is given)\n"
           "  --record FILE      write a replay of the run: seed, input events, elapsed times, checks\n"
           "  --replay FILE      play a replay back exactly (its seed, events and times)\n"
           "  --contact-sheet F  headless: write a PNG grid of thumbnails of every K-th frame\n"
           "  --every K          the contact sheet's K (default 60)\n"
           "  --render           headless: draw every frame with the software renderer\n"
           "  --json             headless: print the summary as one JSON object\n"
           "  --verbose          name every picture that is not in the media folder\n"
           "  --export-art DIR   write the stand-in sheet of every texture the game loads as PNG, then quit\n"
           "  --module PATH      the game module (default: libravelmoor.so beside this program)\n"
           "  --help             this text\n"
           "  --version          the player's version\n"
           "\n"
           "Keys: left and right arrows walk, space jumps, A S D attack high, medium and low;\n"
           "P or Pause pauses and goes on, - and = (or +) turn the volume down and up, M mutes;\n"
           "F11 switches full screen, Esc quits. When a game ends: Enter plays again, Esc quits.\n"
           "F5 saves the game to the quick slot, F9 loads it, Backspace held rewinds.\n"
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
}

// The version macro must be a string literal, since the pieces are joined at compile time.
const char* VersionText() {
    return "ravelmoor-play " RAVELMOOR_VERSION "\n";
}

// Reading starts at argv[1], after the program's name. An option given twice keeps its last value,
// except that --screenshot and --save-state add to their lists. --help and --version return at
// once, so what follows them is not read and CheckOptions is not run.
ParseResult ParseOptions(int argc, char** argv, Options& o) {
    auto fail = [](const std::string& why) { return ParseResult{ParseResult::Fail, why}; };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option named here takes the next argument whatever it looks like: "--trace -" works,
        // and "--trace --mute" names a file "--mute". A new option with a value needs its name
        // here as well as a branch below; otherwise v stays empty and its value is read as an
        // option.
        const bool takesValue = arg == "--frames" || arg == "--dt" || arg == "--seed" || arg == "--trace" ||
                                arg == "--module" || arg == "--media" || arg == "--strings" || arg == "--keys" ||
                                arg == "--font" || arg == "--scale" || arg == "--screenshot" || arg == "--export-art" ||
                                arg == "--record" || arg == "--replay" || arg == "--contact-sheet" ||
                                arg == "--every" || arg == "--music-volume" || arg == "--sound-volume" ||
                                arg == "--scores" || arg == "--load-state" || arg == "--save-state";
        std::string v;
        if (takesValue) {
            if (i + 1 >= argc) {
                return fail("option " + arg + " needs a value");
            }
            v = argv[++i];
        }
        if (arg == "--help" || arg == "-h") {
            return ParseResult{ParseResult::Help, {}};
        } else if (arg == "--version") {
            return ParseResult{ParseResult::Version, {}};
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--frames") {
            if (!ParseLong(v, o.frames) || o.frames < 0) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
            // Set even when the number equals the default, because the autoplay, record and replay
            // rules ask whether --frames was given, not what it holds.
            o.framesGiven = true;
        } else if (arg == "--dt") {
            char* end = nullptr;
            o.dt = std::strtod(v.c_str(), &end);
            // strtod also accepts "inf" and "nan" and turns an overflow such as 1e999 into
            // infinity; isfinite refuses them all. Zero passes.
            if (end == v.c_str() || *end != '\0' || !std::isfinite(o.dt) || o.dt < 0) {
                return fail("--dt needs a time in seconds, 0 or more");
            }
            o.dtGiven = true;
        } else if (arg == "--seed") {
            long seed = 0;
            // The range is tested before the cast to 32 bits. Where long has 64 bits, 4294967296
            // would otherwise quietly become seed 0.
            if (!ParseLong(v, seed) || seed < 0 || seed > 0xFFFFFFFFL) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            o.seedGiven = true;
            o.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--scale") {
            long scale = 0;
            if (!ParseLong(v, scale) || scale < 1 || scale > 8) {
                return fail("--scale needs a whole number from 1 to 8");
            }
            o.scale = static_cast<int>(scale);
            o.scaleGiven = true;
        } else if (arg == "--music-volume" || arg == "--sound-volume") {
            long volume = 0;
            if (!ParseLong(v, volume) || volume < 0 || volume > 100) {
                return fail(arg + " needs a whole number from 0 to 100");
            }
            // One branch serves both volumes: this picks which value and which matching Given flag
            // are set.
            const bool music = arg == "--music-volume";
            (music ? o.musicVolume : o.soundVolume) = static_cast<int>(volume);
            (music ? o.musicVolumeGiven : o.soundVolumeGiven) = true;
        } else if (arg == "--scores") {
            o.scoresPath = v;
        } else if (arg == "--screenshot") {
            ScreenshotRequest shot;
            // Only the form is checked here. Whether the frame lies within the run has to wait for
            // CheckFrames, since --frames may still follow on the command line.
            if (!ParseFrameAndFile(v, shot.frame, shot.file)) {
                return fail("--screenshot needs FRAME:FILE.png with a frame from 1");
            }
            o.screenshots.push_back(shot);
        } else if (arg == "--trace") {
            o.tracePath = v;
        } else if (arg == "--module") {
            o.modulePath = v;
        } else if (arg == "--media") {
            o.mediaDir = v;
        } else if (arg == "--strings") {
            o.stringsPath = v;
        } else if (arg == "--keys") {
            o.keysPath = v;
        } else if (arg == "--font") {
            o.fontPath = v;
        } else if (arg == "--export-art") {
            o.exportArtDir = v;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--record") {
            o.recordPath = v;
        } else if (arg == "--replay") {
            o.replayPath = v;
        } else if (arg == "--contact-sheet") {
            o.contactSheetPath = v;
        } else if (arg == "--every") {
            if (!ParseLong(v, o.every) || o.every < 1) {
                return fail("--every needs a whole number of frames from 1");
            }
            // Lets CheckOptions refuse --every without a contact sheet even when the value given
            // is the default.
            o.everyGiven = true;
        } else if (arg == "--load-state") {
            o.loadStatePath = v;
        } else if (arg == "--save-state") {
            StateSaveRequest save;
            if (!ParseFrameAndFile(v, save.frame, save.file)) {
                return fail("--save-state needs FRAME:FILE with a frame from 1");
            }
            o.saveStates.push_back(save);
        } else if (arg == "--render") {
            o.render = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return fail("unknown option " + arg + " (try --help)");
        }
    }
    // The combinations are judged once everything is read, so the order of options does not
    // matter: --every may stand before the --contact-sheet it belongs to.
    return CheckOptions(o);
}

// The rules run in a fixed order and the first one broken is reported. This also changes the
// options: a headless autopilot run without --frames gets its length here, and that must happen
// before CheckFrames compares anything with it.
ParseResult CheckOptions(Options& o) {
    auto fail = [](const std::string& why) { return ParseResult{ParseResult::Fail, why}; };
    if (!o.headless) {
        const std::pair<bool, const char*> headlessOnly[] = {
            {!o.contactSheetPath.empty(), "--contact-sheet"}, {o.render, "--render"}, {o.json, "--json"}};
        // With several of these given, the one named is the first in the table, not the first on
        // the command line.
        for (const auto& [given, name] : headlessOnly) {
            if (given) {
                return fail(std::string(name) + " works with --headless only");
            }
        }
    }
    if (o.everyGiven && o.contactSheetPath.empty()) {
        return fail("--every goes with --contact-sheet");
    }
    if (o.json && o.tracePath == "-") {
        return fail("--json and --trace - both write to stdout: give the trace a file");
    }
    // A run of exactly kReplayMostFrames passes. Without --frames the length is not judged here.
    if (!o.recordPath.empty() && o.framesGiven && o.frames > kReplayMostFrames) {
        return fail("--record: a replay holds at most " + std::to_string(kReplayMostFrames) + " frames (" +
                    kReplayMostFramesText + "), not " + std::to_string(o.frames));
    }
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
                return fail(
                    std::string("--replay takes its seed, times, frames, input and states from the file: leave out ") +
                    name);
            }
        }
        // Leaving now matters because o.frames still holds the default: with 600 there, a
        // screenshot of frame 1000 would be refused even if the replay is long enough.
        return ParseResult{}; // the frames are known once the file is read: CheckFrames then
    }
    if (o.headless && o.autoplay && !o.framesGiven) {
        // Without this the run would stop at the headless default of 600 frames.
        o.frames = kAutoplayMostFrames;
    }
    return CheckFrames(o);
}

// Needs o.frames to be the real length of the run whenever that length is known. It changes
// nothing, so it can be called again once the length has been replaced.
ParseResult CheckFrames(const Options& o) {
    auto fail = [](const std::string& why) { return ParseResult{ParseResult::Fail, why}; };
    // A window without --frames has no last frame to compare with, so every request is let
    // through.
    const bool known = o.headless || o.framesGiven;
    if (!known) {
        return ParseResult{};
    }
    for (const ScreenshotRequest& s : o.screenshots) {
        // Frames count from 1, so the last frame's own number is accepted: in a run of 600, 600
        // passes and 601 does not.
        if (s.frame > o.frames) {
            return fail("--screenshot " + std::to_string(s.frame) + " lies beyond the last frame (" +
                        std::to_string(o.frames) + " frames)");
        }
    }
    for (const StateSaveRequest& s : o.saveStates) {
        if (s.frame > o.frames) {
            return fail("--save-state " + std::to_string(s.frame) + " lies beyond the last frame (" +
                        std::to_string(o.frames) + " frames)");
        }
    }
    // The first thumbnail is due at frame K. With K at 60, a run of 59 frames would leave the
    // sheet empty and is refused, while 60 frames give one picture.
    if (!o.contactSheetPath.empty() && o.frames < o.every) {
        return fail("--contact-sheet: the run of " + std::to_string(o.frames) +
                    " frames ends before its first thumbnail at frame " + std::to_string(o.every));
    }
    return ParseResult{};
}
