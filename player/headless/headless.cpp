// Headless runs: how fast the frames go and what is drawn of them (the run
// driver does the rest), the progress line and the summary; and the export
// of the stand-in sheets.
//
// [SECTION] The frame loop
// [SECTION] Runs with and without pictures
// [SECTION] Stand-in sheets
#include "headless/headless.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "headless/contact_sheet.h"
#include "headless/interrupt.h"
#include "headless/progress.h"
#include "media/images.h"
#include "media/kept_file.h"
#include "module/recording_host.h"
#include "module/session.h"
#include "play/player_host.h"
#include "play/replay.h"
#include "play/run_driver.h"
#include "play/savestates.h"
#include "play/scores.h"
#include "play/summary.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "setup.h"
#include "standin/stand_in_art.h"
#include "standin/stand_in_sound.h"

namespace {
void Fail(const std::string& message) {
    RunFail(message);
}

// What a run showed, for its summary, and which of its files were written.
struct Outcome {
    bool stoppedAtEnd = false;
    int interrupted = 0; // the signal that stopped the run
    bool traceWritten = true, recordWritten = true, sheetWritten = true;
};

// [SECTION] The frame loop --------------------------------------------------------------------
// As fast as the game goes, to the last frame, the end of an autopilot's game
// or a signal; the run driver does the rest.
int Drive(PlayerRun& run, const StopSignals& stop, const GameOutputs& outputs, Outcome& outcome) {
    const Options& o = run.options();
    ProgressLine progress(stderr);
    run.hooks.beforeLine = [&progress]() { progress.clear(); };
    if (!run.startGame(outputs)) {
        std::string error;
        run.finishTrace(error);
        return 2;
    }
    const RunWatch& watch = run.watch();
    for (long f = 1; f <= o.frames && !run.over(); ++f) {
        if (!run.step(o.dt) && run.status() != 0) {
            break;
        }
        progress.update(f, watch.gameSeconds(), watch.level(), watch.shownScore());
        if (o.autoplay && !o.framesGiven && run.ended()) {
            outcome.stoppedAtEnd = true;
            break;
        }
        if (stop.caught() != 0) {
            outcome.interrupted = stop.caught();
            break;
        }
        if (run.setup().traceFailed()) {
            break; // the disk is full: told below
        }
    }
    progress.clear();
    int status = run.status();
    outcome.recordWritten = run.finishRecording();
    status = status == 0 ? run.status() : status;
    std::string error;
    if (!run.finishTrace(error)) {
        const long done = run.gameFrame();
        Fail(error + (done < o.frames ? "; the run stopped after frame " + std::to_string(done) : std::string()));
        outcome.traceWritten = false;
        status = status == 0 ? 1 : status;
    }
    run.hooks = {};
    return status;
}

void Summarise(PlayerRun& run, const Outcome& outcome) {
    const Options& o = run.options();
    RunReport report;
    report.seed = o.seedGiven ? std::optional<std::uint32_t>(o.seed) : std::nullopt;
    report.autoplay = o.autoplay;
    report.stoppedAtEndGame = outcome.stoppedAtEnd;
    report.interrupted = outcome.interrupted != 0 ? SignalName(outcome.interrupted) : nullptr;
    report.trace = outcome.traceWritten ? o.tracePath : std::string();
    report.record = outcome.recordWritten ? o.recordPath : std::string();
    report.replay = o.replayPath;
    report.contactSheet = outcome.sheetWritten ? o.contactSheetPath : std::string();
    if (o.json) {
        PrintSummaryJson(stdout, report, run.watch(), run.host());
    } else {
        PrintSummary(InfoStream(o), report, run.watch(), run.host());
    }
}

// A run with --scores enters its game in that table if it was finished; 1
// when the table could not be written.
int KeepRunScore(PlayerRun& run) {
    const Options& o = run.options();
    if (o.scoresPath.empty() || !run.score()) {
        return 0;
    }
    const int score = *run.score();
    const bool finished = run.finished();
    const KeptScore k = KeepScore(o.scoresPath, score, finished, Today());
    for (const std::string& w : k.warnings) {
        Fail(w);
    }
    std::FILE* info = o.json ? stderr : stdout;
    if (!finished) {
        std::fprintf(info, "best scores: %d from the exit button is not a finished game: not entered\n", score);
    } else if (k.place) {
        std::fprintf(info, "best scores: %d in place %zu (%s)\n", score, *k.place + 1, o.scoresPath.c_str());
    } else {
        std::fprintf(info, "best scores: %d is not among the ten best (%s)\n", score, o.scoresPath.c_str());
    }
    return finished && !k.kept ? 1 : 0;
}

// The summary and the score of a run that was played.
int EndRun(PlayerRun& run, const Outcome& outcome, int status) {
    Summarise(run, outcome);
    const int kept = KeepRunScore(run);
    return status == 0 ? kept : status;
}

// [SECTION] Runs with and without pictures ----------------------------------------------------
int DrawnRun(PlayerRun& run, const StopSignals& stop) {
    const Options& o = run.options();
    std::FILE* info = o.json ? stderr : InfoStream(o);
    int status = 0;
    NoteOnce notes;
    Raster raster;
    TextDrawer text(run.setup().strings);
    text.report = [&notes](const std::string& key, const std::string& why) { notes(key, why); };
    std::string error;
    if (!run.setup().openText(text, error)) {
        notes("text", error);
    }
    std::multimap<long, std::string> shots;
    for (const ScreenshotRequest& s : o.screenshots) {
        shots.emplace(s.frame, s.file);
    }
    std::optional<ContactSheet> sheet;
    if (!o.contactSheetPath.empty()) {
        sheet.emplace(o.every);
    }
    // The game runs every frame, but only the frames a picture is taken
    // of are drawn, unless --render asks for all.
    const auto start = std::chrono::steady_clock::now();
    long drawn = 0;
    bool drawing = true;
    run.hooks.beforeRender = [&]() {
        const long frame = run.shownFrames(); // 0 for Initialize
        drawing = frame == 0 || o.render || shots.count(frame) > 0 || (sheet && sheet->wants(frame));
        run.drawingHost()->setDrawing(drawing);
        if (drawing) {
            drawn += frame > 0;
            raster.beginFrame();
        }
    };
    run.hooks.afterRender = [&](long frame) {
        if (!drawing) {
            return;
        }
        text.endFrame();
        auto [from, to] = shots.equal_range(frame);
        const bool thumb = sheet && sheet->wants(frame);
        if (from == to && !thumb) {
            return;
        }
        if (run.hooks.beforeLine && from != to) {
            run.hooks.beforeLine(); // the progress line comes back on its next refresh
        }
        for (auto it = from; it != to; ++it) {
            std::string why;
            if (WritePicturePng(raster.pixels(), kScreenWidth, kScreenHeight, it->second, why)) {
                std::fprintf(info, "screenshot: %s (frame %ld)\n", it->second.c_str(), frame);
            } else {
                Fail("screenshot: " + why);
                status = 1;
            }
        }
        if (thumb) {
            sheet->take(raster.pixels(), frame, run.watch().level(), run.watch().shownScore());
        }
    };
    Outcome outcome;
    const int driven = Drive(run, stop, GameOutputs{&notes, &raster, &text, nullptr}, outcome);
    status = driven != 0 ? driven : status;
    if (driven == 2) {
        sheet.reset(); // nothing was played
    }
    if (sheet) {
        if (sheet->write(o.contactSheetPath, error)) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::fprintf(info,
                         "contact sheet made: %zu thumbnails, every %ld frames (%ld of %ld frames drawn) in %.1f s%s\n",
                         sheet->count(), o.every, drawn, run.gameFrame(), took.count(),
                         sheet->full() ? "; the sheet is full" : "");
        } else {
            Fail("contact sheet: " + error);
            outcome.sheetWritten = false;
            status = status == 0 ? 1 : status;
        }
    }
    if (driven != 2) {
        status = EndRun(run, outcome, status);
    }
    run.close(); // the host draws into the raster, which goes now
    return status;
}
} // namespace

int RunHeadless(const Options& given) {
    PlayerRun run;
    if (const int code = run.open(given, RunDriver::Role{}); code != 0) {
        return code;
    }
    const Options& o = run.options();
    const StopSignals stop;
    int status = 0;
    if (o.screenshots.empty() && o.contactSheetPath.empty() && !o.render) {
        // No pictures wanted: the recording host alone, nothing drawn.
        Outcome outcome;
        status = Drive(run, stop, GameOutputs{}, outcome);
        if (status != 2) {
            status = EndRun(run, outcome, status);
        }
    } else {
        status = DrawnRun(run, stop);
    }
    run.close();
    // Stopped by a signal: the shell's way of saying so.
    return stop.caught() != 0 ? 128 + stop.caught() : status;
}

// [SECTION] Stand-in sheets -------------------------------------------------------------------
namespace {
// Before writing stand-ins: the files the export does not use are still
// checked, as in every kind of run, and the folder is made. False when the
// run cannot go on (exit code 2), with the reason said.
bool PrepareExport(const Options& o, const std::string& dir) {
    PlayerSetup setup;
    Replay replay;
    std::string error;
    if (!setup.readInputs(RunSettingsOf(o), error) ||
        (!o.replayPath.empty() && !ReadReplay(o.replayPath, replay, error))) {
        Fail(error);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        Fail("cannot make folder " + dir);
        return false;
    }
    return true;
}
} // namespace

int ExportArt(const Options& o) {
    if (!PrepareExport(o, o.exportArtDir)) {
        return 2;
    }
    std::string error;
    GameSession session;
    if (!session.load(o.modulePath, o.seedGiven ? std::optional<std::uint32_t>(o.seed) : std::nullopt, error)) {
        Fail(error);
        return 2;
    }
    RecordingHost host;
    session.client()->Initialize(&host, 0, 0);
    int status = 0;
    for (const HostCall& c : host.callsOf(HostOp::LoadTexture)) {
        const GridRequest request{c.width, c.height, c.originX, c.originY, c.left,
                                  c.top,   c.right,  c.bottom,  c.columns, c.rows};
        std::string name = std::filesystem::path(WithExtension(c.text, ".png")).filename().string();
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        const std::string file = (std::filesystem::path(o.exportArtDir) / name).string();
        if (!WritePng(PaintStandIn(c.text, request), file, error)) {
            Fail(error);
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
    if (!PrepareExport(o, o.exportSoundsDir)) {
        return 2;
    }
    // Through the kept-file writer, as the art is: a link is written through,
    // and nothing else already there (a pipe, a device) is written into.
    int status = 0;
    for (std::size_t i = 0; i < StandInSoundFiles().size(); ++i) {
        const std::vector<std::uint8_t> wav = StandInWav(StandInSoundsAsked()[i]);
        const std::string file = (std::filesystem::path(o.exportSoundsDir) / StandInSoundFiles()[i]).string();
        std::string error;
        if (!WriteKeptFile(file, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()), error,
                           "sound")) {
            Fail(error);
            status = 1;
        } else {
            std::printf("%s\n", file.c_str());
        }
    }
    return status;
}
