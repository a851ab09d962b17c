// The window loop: the kept settings under the command line, the run opened
// (its options settled, the module loaded), the window, the text and the
// sound, then game after game in the window, and the final score.
#include "window/window_loop.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

#include "media/text_file.h"
#include "play/player_host.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "settings.h"
#include "setup.h"
#include "window/keymap.h"
#include "window/sound.h"
#include "window/window_play.h"
#include "window/window_screen.h"

namespace {
// The settings with what the player changed in the window: the volume keys
// and M, and the window's size if it was resized (not full screen).
Settings Changed(Settings s, const WindowPlay& play, const WindowScreen& screen) {
    if (play.volumeChanged()) {
        s.musicVolume = play.volume().music;
        s.soundVolume = play.volume().sound;
        s.mute = play.volume().muted;
    }
    int w = 0, h = 0;
    if (screen.resizedTo(w, h)) {
        s.windowWidth = w;
        s.windowHeight = h;
    }
    return s;
}
} // namespace

bool LoadKeys(const Options& o, KeyMap& keys) {
    if (o.keysPath.empty()) {
        return true;
    }
    std::string text, why;
    if (!ReadTextFile(o.keysPath, kMostTextFileBytes, text, why)) {
        WindowFail("cannot read keys file " + o.keysPath + ": " + why);
        return false;
    }
    std::vector<std::string> problems;
    if (keys.parse(text, problems)) {
        return true;
    }
    for (const std::string& p : problems) {
        WindowFail("keys file " + o.keysPath + ": " + p);
    }
    return false;
}

int RunWindow(const Options& given, const KeyMap& keys) {
    Options o = given;
    // The settings kept from the last run, under the command line.
    KeptSettings kept;
    std::vector<std::string> warnings;
    kept.read(DefaultSettingsPath(), warnings);
    for (const std::string& w : warnings) {
        WindowFail(w);
    }
    ApplySettings(kept.settings(), o);
    PlayerRun run;
    // The player's game waits on its first screen for the first press; a run
    // of a set number of frames is timed from its start.
    const RunDriver::Role role{.playerInput = true, .waitForPlayer = !o.framesGiven, .tellFiles = true};
    if (const int code = run.open(o, role); code != 0) {
        return code;
    }
    const PlayerSetup& setup = run.setup();
    std::string error;

    WindowScreen screen;
    if (!screen.open(run.options(), error)) {
        WindowFail(error);
        return 1;
    }
    std::optional<int> lastScore;
    bool lastFinished = false;
    int status = 0;
    {
        NoteOnce notes;
        Raster raster;
        TextDrawer text(setup.strings);
        text.report = [&notes](const std::string& key, const std::string& why) { notes(key, why); };
        if (!setup.openText(text, error)) {
            notes("text", error);
        }
        SoundPlayer sound(setup.media, [&notes](const std::string& path, const std::string& why) { notes(path, why); });
        // Open even when muted, so that M can bring the sound back.
        if (!sound.open(error) && !o.mute) {
            notes("sound", error + "; playing silent");
        }
        SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer

        WindowPlay play(WindowParts{run, keys, screen, notes, raster, text, sound});
        play.run();
        lastScore = play.lastScore();
        lastFinished = play.lastFinished();
        status = play.status();
        if (std::string why; !kept.keep(Changed(kept.settings(), play, screen), why)) {
            WindowFail(why);
        }
    }
    std::string traceError;
    if (!run.finishTrace(traceError)) {
        WindowFail(traceError);
        status = status == 0 ? 1 : status;
    }
    std::FILE* info = InfoStream(o);
    if (lastScore && !lastFinished) {
        std::fprintf(info, "score: %d (left by the exit button: not a finished game)\n", *lastScore);
    } else if (lastScore) {
        std::fprintf(info, "score: %d\n", *lastScore);
    } else {
        std::fprintf(info, "score: none (the game was left before it ended)\n");
    }
    return status;
}
