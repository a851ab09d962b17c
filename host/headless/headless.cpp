// Headless runs: the frame loop with its input, checks, savestates, pictures,
// progress and summary; and the export of the stand-in sheets.
//
// [SECTION] The frame loop
// [SECTION] Runs with and without pictures
// [SECTION] Stand-in sheets
#include "headless/headless.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "headless/contact_sheet.h"
#include "headless/interrupt.h"
#include "headless/progress.h"
#include "media/images.h"
#include "media/text_drawer.h"
#include "module/recording_host.h"
#include "module/session.h"
#include "play/autopilot.h"
#include "play/game_input.h"
#include "play/player_host.h"
#include "play/replay.h"
#include "play/run_states.h"
#include "play/savestates.h"
#include "play/scores.h"
#include "play/summary.h"
#include "render/renderer.h"
#include "setup.h"
#include "standin/stand_in_art.h"
#include "standin/stand_in_sound.h"

namespace {
void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
}

std::optional<std::uint32_t> Seed(const Options& o) {
    return o.seedGiven ? std::optional<std::uint32_t>(o.seed) : std::nullopt;
}

// What a drawn run does around each RenderFrame.
struct Pictures {
    // Drive calls this after the frame's Update and right before RenderFrame; afterFrame follows
    // once the watch has closed the frame, so the level and score it reads include that frame.
    std::function<void()> beforeRender;
    std::function<void(long frame, const RunWatch& watch)> afterFrame;
};

// [SECTION] The frame loop --------------------------------------------------------------------
// Writes the states --save-state asks for after `frame`; false if one could not be written.
bool SaveStatesAfter(const Options& o, const GameStates& states, long frame, ProgressLine& progress) {
    bool ok = true;
    // Several requests may name the same frame. A failed one does not stop the others; it only
    // turns the answer false.
    for (const StateSaveRequest& s : o.saveStates) {
        if (s.frame != frame) {
            continue;
        }
        StateBytes state;
        std::string error;
        // Messages go to the same terminal as the progress line, so the line is wiped first.
        progress.clear();
        if (!states.saveInto(state)) {
            Fail("cannot save the game's state after frame " + std::to_string(frame));
            ok = false;
        } else if (!WriteStateFile(s.file, state, error)) {
            Fail(error);
            ok = false;
        } else {
            std::fprintf(InfoStream(o), "state: %s (frame %ld, checksum %s)\n", s.file.c_str(), frame,
                         ChecksumText(StateChecksumOf(state)).c_str());
        }
    }
    return ok;
}

// Everything a headless run needs beside the host: the options (with a
// replay's seed and frames filled in), the replay if one is played, and the
// recording if one is made.
struct HeadlessRun {
    // The references and pointers here own nothing. What they point to lives in RunHeadless and
    // must outlast the run.
    const Options& o;
    PlayerSetup& setup;
    IMiniGameClient& client;
    const Replay* replay = nullptr;
    ReplayWriter* record = nullptr;
    ProgressLine progress{stderr};
    const StopSignals* stop = nullptr;
    std::function<void()> afterInitialize; // a drawn run's word on its stand-ins
    GameStates states;
    const StateBytes* startState = nullptr; // --load-state's, read and not yet judged
};

// What a run showed, for its summary, and which of its files were written.
struct Outcome {
    RunWatch watch;
    bool stoppedAtEnd = false;
    bool finished = false; // the first EndGame came from a RenderFrame: the game was over, not left
    int interrupted = 0;   // the signal that stopped the run
    bool traceWritten = true, recordWritten = true, sheetWritten = true;
};

int Drive(HeadlessRun& run, RecordingHost& host, const Pictures* pictures, Outcome& outcome) {
    // A failure inside the loop breaks out rather than returns, so that the recording and the
    // trace are still finished below. Only a refused start state returns early.
    const Options& o = run.o;
    RunWatch& watch = outcome.watch;
    CallHash hash;
    std::optional<Autopilot> pilot;
    if (o.autoplay) {
        pilot.emplace();
    }
    const bool hashing = run.record != nullptr || run.replay != nullptr;
    // The host is given pointers to objects that live in this function, so every way out has to
    // clear host.listener first. Attaching before Initialize lets the watchers hear the calls made
    // there. The hash is wired up only when a recording or a replay needs it.
    run.setup.attach(host, CallWatchers{&watch, pilot ? &*pilot : nullptr, hashing ? &hash : nullptr});
    std::optional<ReplayCursor> cursor;
    if (run.replay != nullptr) {
        cursor.emplace(*run.replay);
    }
    // Replayed events and the autopilot's keys both go through this one object, which also holds
    // the writer, so a recording takes in either kind.
    GameInput input(&run.client, run.record);
    ProgressLine& progress = run.progress;
    std::vector<Autopilot::KeyEvent> keys;
    int status = 0;
    RunStates states;
    states.start(run.states, run.replay != nullptr && run.replay->rewinds);
    std::string why;
    // A replay's events, its state lines among them; false once it cannot go on.
    const auto deliver = [&](long frame) {
        bool ok = true;
        cursor->deliver(frame, [&](const ReplayEvent& e) {
            // The cursor hands over every event of the frame and cannot be stopped from here, so
            // after a failure the rest are passed over.
            if (!ok) {
                return;
            }
            if (e.kind != ReplayEvent::State) {
                input.deliver(e);
            } else if (!states.replay(e, input, why)) {
                Fail(o.replayPath + ": the replay cannot go on: " + why);
                ok = false;
            }
        });
        return ok;
    };

    run.client.Initialize(&host, 0, 0);
    if (run.afterInitialize) {
        run.afterInitialize();
    }
    // The ring starts with the state the game starts from.
    if (run.startState == nullptr) {
        states.settled();
    } else if (!states.loadOutside(*run.startState, input, why)) {
        // The game itself judges the state, which is possible only after Initialize. No frame has
        // been played yet, hence 2; the trace is closed, but its own error is not reported on top
        // of this one.
        Fail("state file " + o.loadStatePath + ": " + why);
        host.listener = nullptr;
        std::string error;
        run.setup.finishTrace(error);
        return 2;
    }
    // Frames count from 1 and the last one is included, so the numbers in messages, state requests
    // and screenshots match f directly.
    for (long f = 1; f <= o.frames; ++f) {
        const double dt = cursor ? cursor->seconds(f) : o.dt;
        // Events are delivered before the frame's Update, so they act in the frame they are listed
        // under.
        if (cursor && !deliver(f)) {
            status = 3;
            break;
        }
        if (pilot) {
            // The list is reused from frame to frame; without clearing it, old keys would be
            // pressed again.
            keys.clear();
            pilot->Decide(dt, keys);
            for (const Autopilot::KeyEvent& k : keys) {
                input.key(k.message, k.key);
            }
        }
        input.update(dt);
        // The watch gets the same step as the game, so its game seconds stay in line with what was
        // played.
        watch.update(dt);
        if (pictures != nullptr) {
            pictures->beforeRender();
        }
        // Read after input and Update but before RenderFrame. If the score is already there,
        // EndGame came from a key, a click or the update, and the run does not count as finished;
        // if it first appears during RenderFrame, the game was played to its end.
        const bool endedBefore = watch.endGameScore().has_value();
        run.client.RenderFrame();
        outcome.finished = outcome.finished || (!endedBefore && watch.endGameScore());
        watch.endFrame(f);
        if (pictures != nullptr) {
            pictures->afterFrame(f, watch);
        }
        if (run.record != nullptr && f % kReplayCheckEvery == 0) {
            // The hash is taken at the same point of the frame as the replay's comparison below,
            // after RenderFrame and before the next input. Moving one without the other would make
            // good replays fail.
            run.record->check(f, hash.value());
        }
        // A state that cannot be written makes the run fail with 1 but does not stop it.
        status = SaveStatesAfter(o, run.states, f, progress) ? status : 1;
        states.settled();
        if (cursor) {
            // checkAfter gives null for frames without a check line, and those are not compared.
            if (const ReplayCheck* c = cursor->checkAfter(f); c != nullptr && c->hash != hash.value()) {
                progress.clear();
                Fail(o.replayPath + ":" + std::to_string(c->line) + ": the replay went its own way: after frame " +
                     std::to_string(f) + " the host calls differ from the recording's (check " + HashText(c->hash) +
                     ", this run " + HashText(hash.value()) + ")");
                status = 3;
                break;
            }
        }
        progress.update(f, watch.gameSeconds(), watch.level(), watch.shownScore());
        // An autoplay run without a set length stops once the game is over. A replay counts as
        // having a set length, so it plays all its frames even past EndGame.
        if (pilot && !o.framesGiven && watch.endGameScore()) {
            outcome.stoppedAtEnd = true;
            break;
        }
        // Signals are looked at once per frame, after the frame is complete, so an interrupted run
        // still closes its files and prints its summary.
        if (run.stop != nullptr && run.stop->caught() != 0) {
            outcome.interrupted = run.stop->caught();
            break;
        }
        if (run.setup.traceFailed()) {
            break; // the disk is full: told below
        }
    }
    // Events that came after the last frame (keys let go as a game ended).
    if (cursor && status == 0 && outcome.interrupted == 0 && input.frame() == o.frames && !deliver(o.frames + 1)) {
        status = 3;
    }
    progress.clear();
    // The host outlives this function while the hash and the autopilot do not, so the link is cut
    // before returning.
    host.listener = nullptr;
    std::string error;
    if (run.record != nullptr && !run.record->finish(input.frame(), error)) {
        Fail(error);
        outcome.recordWritten = false;
        // An earlier failure keeps its code: a replay that broke off with 3 still gives 3 when the
        // recording cannot be finished either.
        status = status == 0 ? 1 : status;
    }
    if (!run.setup.finishTrace(error)) {
        Fail(error + (input.frame() < o.frames ? "; the run stopped after frame " + std::to_string(input.frame())
                                               : std::string()));
        outcome.traceWritten = false;
        status = status == 0 ? 1 : status;
    }
    return status;
}

void Summarise(const Options& o, const Outcome& outcome, const RecordingHost& host) {
    RunReport report;
    report.seed = Seed(o);
    report.autoplay = o.autoplay;
    report.stoppedAtEndGame = outcome.stoppedAtEnd;
    report.interrupted = outcome.interrupted != 0 ? SignalName(outcome.interrupted) : nullptr;
    // A file that could not be written is left out of the report by an empty path, so the summary
    // names only files that exist in full.
    report.trace = outcome.traceWritten ? o.tracePath : std::string();
    report.record = outcome.recordWritten ? o.recordPath : std::string();
    report.replay = o.replayPath;
    report.contactSheet = outcome.sheetWritten ? o.contactSheetPath : std::string();
    if (o.json) {
        PrintSummaryJson(stdout, report, outcome.watch, host);
    } else {
        PrintSummary(InfoStream(o), report, outcome.watch, host);
    }
}

// A run with --scores enters its game in that table if it was finished; 1
// when the table could not be written.
int KeepRunScore(const Options& o, const Outcome& outcome) {
    // Without a table, or without an EndGame, there is nothing to enter, and that is no failure.
    if (o.scoresPath.empty() || !outcome.watch.endGameScore()) {
        return 0;
    }
    const int score = *outcome.watch.endGameScore();
    const KeptScore k = KeepScore(o.scoresPath, score, outcome.finished, Today());
    for (const std::string& w : k.warnings) {
        Fail(w);
    }
    // With JSON asked for, standard output carries the summary alone, so these lines go to the
    // error stream.
    std::FILE* info = o.json ? stderr : stdout;
    if (!outcome.finished) {
        std::fprintf(info, "best scores: %d from the exit button is not a finished game: not entered\n", score);
    } else if (k.place) {
        // Places count from zero: a place of 0 is printed as 1.
        std::fprintf(info, "best scores: %d in place %zu (%s)\n", score, *k.place + 1, o.scoresPath.c_str());
    } else {
        std::fprintf(info, "best scores: %d is not among the ten best (%s)\n", score, o.scoresPath.c_str());
    }
    // A game left by the exit button is not entered, and that still counts as success. Only a
    // finished game whose table was not kept gives 1.
    return outcome.finished && !k.kept ? 1 : 0;
}

// [SECTION] Runs with and without pictures ----------------------------------------------------
int DrawnRun(HeadlessRun& run) {
    const Options& o = run.o;
    std::FILE* info = o.json ? stderr : InfoStream(o);
    // The software renderer draws straight into this surface, so screenshots and thumbnails are
    // read from it without copying the picture back.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl == nullptr) {
        Fail(std::string("cannot draw headless: ") + SDL_GetError());
        // SDL accepts a null surface here, so this line serves both failures.
        SDL_FreeSurface(surface);
        return 2;
    }
    int status = 0;
    {
        // The inner block makes the renderer, text drawer and host go away before the SDL renderer
        // they draw with is destroyed below.
        NoteOnce notes;
        Renderer renderer(sdl);
        TextDrawer text(run.setup.strings);
        text.report = [&notes](const std::string& key, const std::string& why) { notes(key, why); };
        std::string error;
        if (!text.open(run.setup.font, run.setup.boldFont, error)) {
            // A font that will not open is only noted; the run goes on.
            notes("text", error);
        }
        PlayerHost host(run.setup.media, notes, &renderer, &text, nullptr);
        host.keepCalls = false;
        host.listStandIns = o.verbose;
        // Drive calls this right after Initialize, when the game has asked for its textures. It
        // refers to the host in this block, so it must not be called once the block has ended.
        run.afterInitialize = [&host]() { host.reportStandIns(); };
        // A multimap, because several files may be asked for after the same frame.
        std::multimap<long, std::string> shots;
        for (const ScreenshotRequest& s : o.screenshots) {
            shots.emplace(s.frame, s.file);
        }
        std::optional<ContactSheet> sheet;
        if (!o.contactSheetPath.empty()) {
            sheet.emplace(o.every);
        }
        Pictures pictures;
        pictures.beforeRender = [&]() { renderer.beginFrame(); };
        pictures.afterFrame = [&](long frame, const RunWatch& watch) {
            text.endFrame();
            auto [from, to] = shots.equal_range(frame);
            const bool thumb = sheet && sheet->wants(frame);
            // Most of the cost of a picture lies in flushing and encoding, so frames nobody asked
            // for leave here.
            if (from == to && !thumb) {
                return;
            }
            // SDL may hold drawing commands back in a batch; without the flush the surface could
            // still lack part of the frame.
            SDL_RenderFlush(sdl);
            if (from != to) {
                run.progress.clear(); // the line comes back on its next refresh
            }
            for (auto it = from; it != to; ++it) {
                std::string why;
                if (WriteSurfacePng(surface, it->second, why)) {
                    std::fprintf(info, "screenshot: %s (frame %ld)\n", it->second.c_str(), frame);
                } else {
                    Fail("screenshot: " + why);
                    status = 1;
                }
            }
            if (thumb) {
                sheet->take(surface, frame, watch.level(), watch.shownScore());
            }
        };
        // Drive begins a picture only before RenderFrame, while Initialize and the first Update
        // come earlier; this gives them a begun frame too.
        renderer.beginFrame();
        Outcome outcome;
        const int driven = Drive(run, host, &pictures, outcome);
        // A screenshot that failed during Drive has already set status to 1. A failure of Drive
        // itself takes its place.
        status = driven != 0 ? driven : status;
        if (driven == 2) {
            sheet.reset(); // nothing was played
        }
        if (sheet) {
            if (sheet->write(o.contactSheetPath, error)) {
                std::fprintf(info, "contact sheet made: %zu thumbnails, every %ld frames%s\n", sheet->count(), o.every,
                             sheet->full() ? "; the sheet is full" : "");
            } else {
                Fail("contact sheet: " + error);
                outcome.sheetWritten = false;
                status = status == 0 ? 1 : status;
            }
        }
        if (driven != 2) {
            Summarise(o, outcome, host);
            const int kept = KeepRunScore(o, outcome);
            status = status == 0 ? kept : status;
        }
    }
    // The renderer goes first, since it draws into the surface.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return status;
}
} // namespace

int RunHeadless(const Options& given) {
    // A copy, because a replay or a drawn seed overwrites some options. The run keeps a reference
    // to this copy, not to the caller's.
    Options o = given;
    std::string error;
    Replay replay;
    if (!o.replayPath.empty()) {
        // The whole file is read and checked before anything is played.
        if (!ReadReplay(o.replayPath, replay, error)) {
            Fail(error);
            return 2;
        }
        // The replay's length and seed replace those given by the caller; with others the game
        // would not repeat the recorded run.
        o.frames = replay.frames;
        o.framesGiven = true;
        o.seed = replay.seed;
        o.seedGiven = true;
        // The frame count has just changed, so the options are checked again with the new one.
        if (const ParseResult r = CheckFrames(o); r.outcome == ParseResult::Fail) {
            Fail(r.error);
            return 2;
        }
    }
    if (!o.recordPath.empty() && !o.seedGiven) {
        // A recording needs its seed: one is drawn here and written down.
        o.seed = std::random_device{}();
        o.seedGiven = true;
    }
    PlayerSetup setup;
    if (!setup.prepare(o, error)) {
        Fail(error);
        return 2;
    }
    ReplayWriter writer;
    // The seed is passed in on opening, so it has to be settled before this point.
    if (!o.recordPath.empty() && !writer.open(o.recordPath, o.seed, error)) {
        Fail(error);
        return 2;
    }
    StateBytes startState;
    if (!o.loadStatePath.empty() && !ReadStateFile(o.loadStatePath, startState, error)) {
        Fail(error);
        return 2;
    }
    GameSession session;
    if (!session.load(o.modulePath, Seed(o), error)) {
        Fail(error);
        return 2;
    }
    const StopSignals stop;
    const GameStates states{session.saveState(), session.loadState()};
    // A module without the two state functions can still be played; it is turned down only when a
    // state is to be loaded or saved.
    if (!states && (!o.loadStatePath.empty() || !o.saveStates.empty())) {
        Fail("the module does not export " RAVELMOOR_SAVE_STATE_SYMBOL " and " RAVELMOOR_LOAD_STATE_SYMBOL);
        return 2;
    }
    // The values follow the order of the members. A null pointer means that the feature was not
    // asked for, and the empty braces leave afterInitialize for DrawnRun to fill.
    HeadlessRun run{o,
                    setup,
                    *session.client(),
                    o.replayPath.empty() ? nullptr : &replay,
                    writer.isOpen() ? &writer : nullptr,
                    ProgressLine(stderr),
                    &stop,
                    {},
                    states,
                    o.loadStatePath.empty() ? nullptr : &startState};
    int status = 0;
    // The render option alone forces the drawn path, even when no picture is kept.
    if (o.screenshots.empty() && o.contactSheetPath.empty() && !o.render) {
        // No pictures wanted: the recording host alone, nothing drawn.
        RecordingHost host;
        host.keepCalls = false;
        Outcome outcome;
        status = Drive(run, host, nullptr, outcome);
        if (status != 2) {
            Summarise(o, outcome, host);
            const int kept = KeepRunScore(o, outcome);
            status = status == 0 ? kept : status;
        }
    } else {
        status = DrawnRun(run);
    }
    // The client belongs to the session, so the module is let go only after the last use of it.
    session.unload();
    // Stopped by a signal: the shell's way of saying so.
    return stop.caught() != 0 ? 128 + stop.caught() : status;
}

// [SECTION] Stand-in sheets -------------------------------------------------------------------
int ExportArt(const Options& o) {
    // The files it does not use are still checked, as in every kind of run.
    PlayerSetup setup;
    Replay replay;
    std::string error;
    if (!setup.readInputs(o, error) || (!o.replayPath.empty() && !ReadReplay(o.replayPath, replay, error))) {
        Fail(error);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.exportArtDir, ec);
    // The error code of the creation is not consulted; what counts is that a folder is there now,
    // whether new or old.
    if (!std::filesystem::is_directory(o.exportArtDir)) {
        Fail("cannot make folder " + o.exportArtDir);
        return 2;
    }
    GameSession session;
    if (!session.load(o.modulePath, Seed(o), error)) {
        Fail(error);
        return 2;
    }
    RecordingHost host;
    // Initialize is enough to learn the textures, so no frame is played. The host's calls are read
    // back below, which is why keepCalls is not switched off here as it is for a run.
    session.client()->Initialize(&host, 0, 0);
    int status = 0;
    for (const HostCall& c : host.callsOf(HostOp::LoadTexture)) {
        const GridRequest request{c.width, c.height, c.originX, c.originY, c.left,
                                  c.top,   c.right,  c.bottom,  c.columns, c.rows};
        std::string name = std::filesystem::path(WithExtension(c.text, ".png")).filename().string();
        // Game paths may use backslashes, which the filesystem library splits only on Windows.
        // Elsewhere art\hero.png would come through whole, and this cuts it to hero.png.
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        const std::string file = (std::filesystem::path(o.exportArtDir) / name).string();
        if (!WritePng(PaintStandIn(c.text, request), file, error)) {
            Fail(error);
            // One sheet that fails does not stop the rest; the exit code tells of it at the end.
            status = 1;
        } else {
            std::printf("%s\n", file.c_str());
        }
    }
    session.unload();
    return status;
}

// [SECTION] Stand-in sounds -------------------------------------------------------------------
int ExportSounds(const Options& o) {
    PlayerSetup setup;
    Replay replay;
    std::string error;
    // The module is never loaded here, since the sounds do not depend on it, but the input files
    // are still checked.
    if (!setup.readInputs(o, error) || (!o.replayPath.empty() && !ReadReplay(o.replayPath, replay, error))) {
        Fail(error);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.exportSoundsDir, ec);
    if (!std::filesystem::is_directory(o.exportSoundsDir)) {
        Fail("cannot make folder " + o.exportSoundsDir);
        return 2;
    }
    if (!ExportStandInSounds(o.exportSoundsDir, error)) {
        Fail(error);
        return 1;
    }
    // The names are printed only after the whole export has succeeded, so a listed path was
    // written.
    for (const std::string& name : StandInSoundFiles()) {
        std::printf("%s\n", (std::filesystem::path(o.exportSoundsDir) / name).string().c_str());
    }
    return 0;
}
