// The frontend core's glue: the one place that talks to the frontend. The
// exports, the environment (options, input descriptors, the keyboard, the
// log, what the frontend wants drawn), and the content: none (stand-ins, or
// a media folder in the system directory), a media folder by any file in it,
// or a zip pack.
//
// [SECTION] The frontend's callbacks
// [SECTION] The exports
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "core/core_content.h"
#include "core/core_game.h"
#include "core/core_options.h"
#include "core/frontend_api.h"
#include "raster/raster.h"

// Joins the frontend's C calls to one CoreGame. The setters keep its callbacks in g_frontend,
// which lasts from one retro_init to the next, while g_core holds the game from retro_load_game to
// its unloading. Each retro_run goes through PlayFrame, which takes changed options, polls and
// reads the pad, steps the game, then hands over picture and sound. Calls that run under Guarded
// turn a throw into a log line and an unloaded game, so the exports must expect a missing game at
// any time.
#define RAVELMOOR_CORE_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef RAVELMOOR_VERSION
#define RAVELMOOR_VERSION "0"
#endif

namespace {
// [SECTION] The frontend's callbacks --------------------------------------------------------
struct Frontend {
    retro_environment_t environment = nullptr;
    retro_video_refresh_t video = nullptr;
    retro_audio_sample_t sample = nullptr;
    retro_audio_sample_batch_t batch = nullptr;
    retro_input_poll_t poll = nullptr;
    retro_input_state_t input = nullptr;
    retro_log_printf_t log = nullptr;
    // Takes the frontend's answer, so refused options are offered again at the next
    // retro_set_environment.
    bool optionsSet = false;
};
// Kept apart from Core because retro_deinit drops only g_core; the callbacks and optionsSet stay
// as they were.
Frontend g_frontend;

struct Core {
    std::unique_ptr<CoreGame> game;
    // Left and right samples in turn: pair i lies at 2 * i and 2 * i + 1. The buffer is used again
    // each frame, so a frame allocates none.
    std::int16_t audio[kFramesPerRun * 2] = {};
    // Holds the notice about unseen frames to one line for each Core; loading another game does
    // not clear it.
    bool toldHidden = false;
};
std::unique_ptr<Core> g_core;

// Words as they stand are logged without a string made of them: the line
// that a frame may bring costs no allocation.
void Log(int level, const char* line) {
    if (g_frontend.log != nullptr) {
        // The line goes in as an argument, not as the format, so a percent sign in a path is
        // printed as it is.
        g_frontend.log(level, "[ravelmoor] %s\n", line);
    } else {
        std::fprintf(stderr, "ravelmoor: %s\n", line);
    }
}
void Log(int level, const std::string& line) {
    Log(level, line.c_str());
}

// No exception reaches the frontend: what threw is said in the log, the
// game is let go, and the call fails.
template <typename Result, typename F> Result Guarded(const char* doing, Result failed, F&& f) {
    try {
        return f();
    } catch (const std::exception& e) {
        Log(kLogError, std::string(doing) + ": " + e.what() + "; the game is unloaded");
    } catch (...) {
        Log(kLogError, std::string(doing) + ": an unknown failure; the game is unloaded");
    }
    // Only the game goes; g_core stays, so that another game can be loaded without a new
    // retro_init. The test covers calls made outside retro_init and retro_deinit.
    if (g_core) {
        g_core->game.reset();
    }
    return failed;
}

// False both when no callback is set and when the frontend refuses the command, so callers need a
// single fallback for the two.
bool Environment(unsigned cmd, void* data) {
    return g_frontend.environment != nullptr && g_frontend.environment(cmd, data);
}

CoreSettings ReadSettings() {
    return ReadCoreSettings([](const char* key) -> const char* {
        // The value starts null and is read only after a yes, so an option the frontend does not
        // know reaches ReadCoreSettings as null.
        retro_variable v{key, nullptr};
        return Environment(kEnvGetVariable, &v) ? v.value : nullptr;
    });
}

// The entry with the null description ends the list and must stay last. The buttons named here are
// the ones ReadPad asks for, so a change to one needs the same change in the other.
const retro_input_descriptor kDescriptors[] = {
    {0, kDeviceJoypad, 0, kJoypadLeft, "Walk left"}, {0, kDeviceJoypad, 0, kJoypadRight, "Walk right"},
    {0, kDeviceJoypad, 0, kJoypadUp, "Up"},          {0, kDeviceJoypad, 0, kJoypadDown, "Down"},
    {0, kDeviceJoypad, 0, kJoypadB, "Jump"},         {0, kDeviceJoypad, 0, kJoypadY, "Low strike"},
    {0, kDeviceJoypad, 0, kJoypadX, "High strike"},  {0, kDeviceJoypad, 0, kJoypadA, "Medium strike"},
    {0, kDeviceJoypad, 0, kJoypadStart, "Pause"},    {0, 0, 0, 0, nullptr},
};

// The frontend calls this on its own account, not from within PlayFrame, so a key may come when no
// game is loaded; it is then dropped.
void KeyboardEvent(bool down, unsigned keycode, std::uint32_t, std::uint16_t) {
    if (g_core && g_core->game) {
        g_core->game->keyboard(down, keycode);
    }
}

PadReading ReadPad() {
    PadReading r;
    // Without an input callback the game gets a default reading and still plays its frame.
    if (g_frontend.input == nullptr) {
        return r;
    }
    const auto pad = [](unsigned id) { return g_frontend.input(0, kDeviceJoypad, 0, id) != 0; };
    r.up = pad(kJoypadUp);
    r.down = pad(kJoypadDown);
    r.left = pad(kJoypadLeft);
    r.right = pad(kJoypadRight);
    // The face buttons are told by their place on the pad: B is south, Y west, X north and A east.
    r.south = pad(kJoypadB);
    r.west = pad(kJoypadY);
    r.north = pad(kJoypadX);
    r.east = pad(kJoypadA);
    r.start = pad(kJoypadStart);
    // The pointer's position is passed on in the frontend's own units; nothing is turned into
    // screen pixels here.
    r.pointerX = g_frontend.input(0, kDevicePointer, 0, kPointerX);
    r.pointerY = g_frontend.input(0, kDevicePointer, 0, kPointerY);
    r.pointerPressed = g_frontend.input(0, kDevicePointer, 0, kPointerPressed) != 0;
    return r;
}

std::string SystemDirectory() {
    const char* dir = nullptr;
    return Environment(kEnvGetSystemDirectory, &dir) && dir != nullptr ? std::string(dir) : std::string();
}
} // namespace

// [SECTION] The exports ---------------------------------------------------------------------
RAVELMOOR_CORE_EXPORT void retro_set_environment(retro_environment_t environment) {
    // Stored first, since every Environment call below goes through it.
    g_frontend.environment = environment;
    bool noGame = true;
    // With this the frontend may start the core without content, and retro_load_game then gets a
    // null info.
    Environment(kEnvSetSupportNoGame, &noGame);
    // The frontend asks more than once; the options are set on the first call.
    if (!g_frontend.optionsSet) {
        g_frontend.optionsSet = Environment(kEnvSetVariables, const_cast<retro_variable*>(CoreOptionList()));
    }
    // The frontend's log, each time it is asked; stderr when it offers none.
    retro_log_callback log{};
    g_frontend.log = Environment(kEnvGetLogInterface, &log) ? log.log : nullptr;
}

RAVELMOOR_CORE_EXPORT void retro_set_video_refresh(retro_video_refresh_t f) {
    g_frontend.video = f;
}
RAVELMOOR_CORE_EXPORT void retro_set_audio_sample(retro_audio_sample_t f) {
    g_frontend.sample = f;
}
RAVELMOOR_CORE_EXPORT void retro_set_audio_sample_batch(retro_audio_sample_batch_t f) {
    g_frontend.batch = f;
}
RAVELMOOR_CORE_EXPORT void retro_set_input_poll(retro_input_poll_t f) {
    g_frontend.poll = f;
}
RAVELMOOR_CORE_EXPORT void retro_set_input_state(retro_input_state_t f) {
    g_frontend.input = f;
}

RAVELMOOR_CORE_EXPORT void retro_init(void) {
    g_core = std::make_unique<Core>();
}

RAVELMOOR_CORE_EXPORT void retro_deinit(void) {
    g_core.reset();
}

RAVELMOOR_CORE_EXPORT unsigned retro_api_version(void) {
    return kFrontendApiVersion;
}

// The two flags at the end ask for a full path and for archives left packed: only the path is
// used, and OpenCoreContent opens the zip itself.
RAVELMOOR_CORE_EXPORT void retro_get_system_info(retro_system_info* info) {
    *info = retro_system_info{"Ravelmoor", RAVELMOOR_VERSION, kContentExtensions, true, true};
}

// Base and largest size are the same, as the picture never changes size. The 60.0 must agree with
// the 1/60 second that CoreGame steps each frame, or the game runs too fast or too slow.
RAVELMOOR_CORE_EXPORT void retro_get_system_av_info(retro_system_av_info* info) {
    *info = retro_system_av_info{{kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight, 4.0f / 3.0f},
                                 {60.0, static_cast<double>(kMixRate)}};
}

RAVELMOOR_CORE_EXPORT void retro_set_controller_port_device(unsigned, unsigned) {}

RAVELMOOR_CORE_EXPORT void retro_reset(void) {
    Guarded("starting a new game", 0, [] {
        if (g_core && g_core->game) {
            // The settings come before the new game so that a changed seed already counts for it.
            g_core->game->configure(ReadSettings());
            g_core->game->newGame();
        }
        return 0;
    });
}

static void PlayFrame() {
    if (!g_core || !g_core->game) {
        return;
    }
    CoreGame& game = *g_core->game;
    bool updated = false;
    // Options are read again only when the frontend says that one changed; a refusal leaves the
    // current settings alone.
    if (Environment(kEnvGetVariableUpdate, &updated) && updated) {
        game.configure(ReadSettings());
    }
    // The poll must come before ReadPad, as the input callback tells the state taken at the last
    // poll.
    if (g_frontend.poll != nullptr) {
        g_frontend.poll();
    }
    // Run-ahead's hidden frames want neither picture nor sound.
    int wanted = kAvEnableVideo | kAvEnableAudio;
    // Both bits are set again after a refusal, so a frontend without this command gets every frame
    // drawn.
    if (!Environment(kEnvGetAudioVideoEnable, &wanted)) {
        wanted = kAvEnableVideo | kAvEnableAudio;
    }
    const bool draw = (wanted & kAvEnableVideo) != 0;
    if (!draw && !g_core->toldHidden) {
        g_core->toldHidden = true;
        Log(kLogInfo, "the frontend plays frames unseen (run-ahead, fast-forward): they are played, not drawn");
    }
    // The game takes its full step whether drawn or not; skipping it on hidden frames would put
    // the game out of step with the frontend.
    game.runFrame(ReadPad(), draw, g_core->audio);
    if (g_frontend.video != nullptr) {
        // A null picture tells the frontend that there is no new one and that the last may be
        // shown again.
        g_frontend.video(draw ? game.pixels() : nullptr, kScreenWidth, kScreenHeight, game.pitch());
    }
    if (g_frontend.batch != nullptr) {
        // The count is in left and right pairs, not single samples: kFramesPerRun stands for twice
        // as many values. The one-by-one callback serves only when there is no batch, so no sound
        // is sent twice.
        g_frontend.batch(g_core->audio, kFramesPerRun);
    } else if (g_frontend.sample != nullptr) {
        for (std::size_t i = 0; i < kFramesPerRun; ++i) {
            g_frontend.sample(g_core->audio[2 * i], g_core->audio[2 * i + 1]);
        }
    }
}

RAVELMOOR_CORE_EXPORT void retro_run(void) {
    Guarded("playing a frame", 0, [] {
        PlayFrame();
        return 0;
    });
}

RAVELMOOR_CORE_EXPORT std::size_t retro_serialize_size(void) {
    // The size holds still while a game plays, since the autopilot's memory is padded to a fixed
    // length. Saving takes a buffer of this size or larger, loading only one of exactly this size.
    return g_core && g_core->game ? g_core->game->stateSize() : 0;
}

RAVELMOOR_CORE_EXPORT bool retro_serialize(void* data, std::size_t size) {
    // A plain false leaves the game playing; only a throw unloads it.
    return Guarded("saving a state", false,
                   [data, size] { return g_core && g_core->game && g_core->game->save(data, size); });
}

RAVELMOOR_CORE_EXPORT bool retro_unserialize(const void* data, std::size_t size) {
    return Guarded("loading a state", false,
                   [data, size] { return g_core && g_core->game && g_core->game->load(data, size); });
}

RAVELMOOR_CORE_EXPORT void retro_cheat_reset(void) {}
RAVELMOOR_CORE_EXPORT void retro_cheat_set(unsigned, bool, const char*) {}

RAVELMOOR_CORE_EXPORT bool retro_load_game(const retro_game_info* info) {
    if (!g_core) {
        return false;
    }
    unsigned format = kPixelFormatXrgb8888;
    // Settled before any game is made, since the pixels are handed to the frontend as they are,
    // with no conversion to another format.
    if (!Environment(kEnvSetPixelFormat, &format)) {
        Log(kLogError, "the frontend cannot show XRGB8888 pictures");
        return false;
    }
    Environment(kEnvSetInputDescriptors, const_cast<retro_input_descriptor*>(kDescriptors));
    retro_keyboard_callback keyboard{KeyboardEvent};
    Environment(kEnvSetKeyboardCallback, &keyboard);
    return Guarded("loading the game", false, [info] {
        // Nothing of an earlier game stays, whether this one loads or not.
        g_core->game.reset();
        CoreContent content;
        std::string error;
        if (!OpenCoreContent(info != nullptr ? info->path : nullptr, SystemDirectory(), content, error)) {
            Log(kLogError, "cannot load the game: " + error);
            return false;
        }
        // A pack has its path in media too, so the empty path is tested first, then the pack, and
        // what is left is a folder.
        Log(kLogInfo, content.media.empty()     ? std::string("no media folder: stand-in art and sounds")
                      : content.pack != nullptr ? "art and sound pack " + content.media
                                                : "media folder " + content.media);
        for (const std::string& line : content.skipped) {
            Log(kLogWarn, line);
        }
        // A session written down as a replay for the headless player, when asked.
        const char* replay = std::getenv("RAVELMOOR_CORE_REPLAY");
        // The game is put in g_core before it is opened, so that Guarded can let it go if opening
        // throws.
        g_core->game = std::make_unique<CoreGame>(
            [](const std::string& line, bool problem) { Log(problem ? kLogWarn : kLogInfo, line); });
        if (!g_core->game->open(content, ReadSettings(), replay != nullptr ? replay : "", error)) {
            Log(kLogError, "cannot load the game: " + error);
            // A game that failed to open must not stay, as the other exports take any game they
            // find as ready to play.
            g_core->game.reset();
            return false;
        }
        return true;
    });
}

RAVELMOOR_CORE_EXPORT bool retro_load_game_special(unsigned, const retro_game_info*, std::size_t) {
    return false;
}

RAVELMOOR_CORE_EXPORT void retro_unload_game(void) {
    if (g_core) {
        // Destroying the game also finishes its replay recording and its trace.
        g_core->game.reset();
    }
}

RAVELMOOR_CORE_EXPORT unsigned retro_get_region(void) {
    return 0;
}

RAVELMOOR_CORE_EXPORT void* retro_get_memory_data(unsigned) {
    // Null here and a size of 0 below belong together: no memory is offered, and progress is kept
    // through the states alone.
    return nullptr;
}

RAVELMOOR_CORE_EXPORT std::size_t retro_get_memory_size(unsigned) {
    return 0;
}
