// ravelmoor-check.exe: a console host that shows the DLL at work, under
// Windows or Wine. It loads the DLL, plays a few seconds with a simple player
// (walk right, strike at every height, jump), presses the exit button and
// prints what the game asked of it.
//
//   ravelmoor-check.exe [DLL] [--seconds N] [--seed N]     default: ravelmoor.dll, 10 s, seed 1
//
// Built for the Microsoft C++ ABI from the boundary header, as a host built
// with the Microsoft compiler sees it.
#include <cstdint>
#include <string>

#include "call_recorder.h"
#include "ravelmoor/minigame.h"
#include "win32.h"

extern "C" int _fltused = 0;

namespace {
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kStartUpRecords = 256;
CallRecord g_records[kStartUpRecords];
constinit CallRecorder g_host;

[[noreturn]] void Fail(const char* why) {
    printf("ravelmoor-check: %s\n", why);
    exit(1);
}

// Walks right, strikes high, medium and low in turn, jumps now and then.
void Player(IMiniGameClient* c, int f) {
    constexpr std::uint32_t kStrikes[] = {kKeyA, kKeyS, kKeyD};
    if (f == 0) {
        c->HandleKey(kMessageKeyDown, kKeyRight);
    }
    const std::uint32_t key = f % 90 == 45 ? kKeySpace : kStrikes[(f / 15) % 3];
    if (f % 15 == 0 || f % 90 == 45) {
        c->HandleKey(kMessageKeyDown, key);
        c->HandleKey(kMessageKeyUp, key);
    }
    c->HandleMouse(kMessageMouseMove, 0, 400 + (f % 200), 300);
}

double PerFrame(std::uint64_t n, int frames) {
    return static_cast<double>(n) / frames;
}
} // namespace

int main() {
    _setmode(1, win32::kBinaryMode);
    int argc = 0;
    char** argv = nullptr;
    win32::Arguments(argc, argv);
    const char* path = "ravelmoor.dll";
    double seconds = 10.0;
    std::uint32_t seed = 1;
    for (int k = 1; k < argc; ++k) {
        if (strcmp(argv[k], "--seconds") == 0 && k + 1 < argc) {
            seconds = strtod(argv[++k], nullptr);
        } else if (strcmp(argv[k], "--seed") == 0 && k + 1 < argc) {
            seed = static_cast<std::uint32_t>(strtod(argv[++k], nullptr));
        } else if (argv[k][0] == '-') {
            Fail("usage: ravelmoor-check.exe [DLL] [--seconds N] [--seed N]");
        } else {
            path = argv[k];
        }
    }
    if (!(seconds > 0 && seconds <= 3600)) {
        Fail("--seconds takes a time from 0 to 3600");
    }

    void* module = LoadLibraryA(path);
    if (module == nullptr) {
        printf("ravelmoor-check: cannot load %s\n", path);
        return 1;
    }
    auto getClient = reinterpret_cast<GetMiniGameClientFn>(GetProcAddress(module, RAVELMOOR_GET_CLIENT_SYMBOL));
    auto setSeed = reinterpret_cast<SetMiniGameSeedFn>(GetProcAddress(module, RAVELMOOR_SET_SEED_SYMBOL));
    if (getClient == nullptr) {
        Fail("the DLL does not export GetMiniGameClient");
    }
    // The optional exports, named when the DLL has them.
    const bool saves = GetProcAddress(module, RAVELMOOR_SAVE_STATE_SYMBOL) != nullptr;
    const bool loads = GetProcAddress(module, RAVELMOOR_LOAD_STATE_SYMBOL) != nullptr;
    printf("ravelmoor-check: loaded %s (GetMiniGameClient%s%s%s)\n", path, setSeed ? ", SetMiniGameSeed" : "",
           saves ? ", SaveMiniGameState" : "", loads ? ", LoadMiniGameState" : "");

    g_host.records = g_records;
    g_host.capacity = kStartUpRecords;
    if (setSeed != nullptr) {
        setSeed(seed);
    }
    IMiniGameClient* client = getClient();
    if (!client->Initialize(&g_host, 0, 0)) {
        Fail("Initialize answered false");
    }
    const char* music = "none";
    for (int k = 0; k < g_host.count; ++k) {
        if (g_records[k].position == 13) {
            music = g_host.TextOf(g_records[k]).c_str();
        }
    }
    printf("start-up: %d textures loaded, music \"%s\"\n", g_host.loads, music);
    if (g_host.loads != 41) {
        Fail("the game should load 41 textures");
    }

    // Frames count only, from here on.
    g_host.ClearCalls();
    g_host.keep = false;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    const double start = win32::Now();
    for (int f = 0; f < frames; ++f) {
        Player(client, f);
        client->Update(kFrameTime);
        client->RenderFrame();
    }
    const double spent = win32::Now() - start;
    const std::uint64_t* n = g_host.byPosition;
    printf("played %.1f s of game (%d frames, seed %u) in %.1f ms: %.2f us a frame\n", frames * kFrameTime, frames,
           seed, spent * 1e3, spent / frames * 1e6);
    printf("host calls a frame: %.1f (DrawSprite %.1f, DrawText %.1f, SetClip %.1f, GetFrameSize %.1f)\n",
           PerFrame(g_host.calls, frames), PerFrame(n[4], frames), PerFrame(n[11], frames), PerFrame(n[10], frames),
           PerFrame(n[2], frames));
    printf("sounds played %u, music started %u, sounds stopped %u\n", static_cast<unsigned>(n[12]),
           static_cast<unsigned>(n[13]), static_cast<unsigned>(n[15]));
    if (g_host.endGames > 0) {
        printf("the game is over: score %d handed back\n", g_host.lastScore);
    } else {
        printf("the game is still on\n");
    }
    if (n[4] < static_cast<std::uint64_t>(frames)) {
        Fail("the game drew less than a sprite a frame");
    }

    g_host.endGames = 0;
    client->HandleMouse(kMessageLeftPress, 0, 750, 560);
    printf("exit button: %s\n", g_host.endGames == 1 && g_host.lastScore == 0 ? "EndGame(0)" : "no EndGame(0)");
    if (g_host.endGames != 1 || g_host.lastScore != 0) {
        Fail("the exit button should hand back 0");
    }
    printf("ravelmoor-check: ok\n");
    exit(0);
}
