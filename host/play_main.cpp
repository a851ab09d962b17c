// ravelmoor-play: loads the game module and runs it. For now a headless run
// with the recording host: a fixed number of frames at a fixed step, a
// summary of what the module asked of the host, and an optional trace.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "module_loader.h"
#include "recording_host.h"

namespace {
struct Options {
    bool headless = false;
    long frames = 600;
    double dt = 1.0 / 60.0;
    std::string tracePath;
    std::string modulePath;
    bool seedGiven = false;
    std::uint32_t seed = 0;
};

void PrintHelp() {
    std::printf("usage: ravelmoor-play --headless [options]\n"
                "  --headless         run without a window, with the recording host\n"
                "  --frames N         frames to run (default 600)\n"
                "  --dt SECONDS       elapsed time passed to each Update (default 1/60)\n"
                "  --seed N           fix the game's random seed (SetMiniGameSeed)\n"
                "  --trace FILE       write every host call as one JSON object a line\n"
                "  --module PATH      the game module (default: libravelmoor.so beside this program)\n"
                "  --help             this text\n");
}

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
    std::exit(2);
}

bool ParseLong(const char* s, long& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (errno != 0 || end == s || *end != '\0') {
        return false;
    }
    out = v;
    return true;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                Fail("option " + arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            std::exit(0);
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--frames") {
            if (!ParseLong(value(), o.frames) || o.frames < 0) {
                Fail("--frames needs a whole number of frames, 0 or more");
            }
        } else if (arg == "--dt") {
            const char* v = value();
            char* end = nullptr;
            o.dt = std::strtod(v, &end);
            if (end == v || *end != '\0' || !std::isfinite(o.dt) || o.dt < 0) {
                Fail("--dt needs a time in seconds, 0 or more");
            }
        } else if (arg == "--seed") {
            long seed = 0;
            if (!ParseLong(value(), seed) || seed < 0 || seed > 0xFFFFFFFFL) {
                Fail("--seed needs a whole number from 0 to 4294967295");
            }
            o.seedGiven = true;
            o.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--trace") {
            o.tracePath = value();
        } else if (arg == "--module") {
            o.modulePath = value();
        } else {
            Fail("unknown option " + arg + " (try --help)");
        }
    }
    if (!o.headless) {
        Fail("only --headless runs are available in this build (try --help)");
    }
    return o;
}
} // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    LoadedModule module;
    std::string error;
    if (!LoadModule(o.modulePath.empty() ? DefaultModulePath() : o.modulePath, module, error)) {
        Fail(error);
    }
    std::ofstream trace;
    RecordingHost host;
    host.keepCalls = false;
    if (!o.tracePath.empty()) {
        trace.open(o.tracePath);
        if (!trace) {
            Fail("cannot write trace file " + o.tracePath);
        }
        host.listener = [&trace](const HostCall& c) { trace << CallToJson(c) << '\n'; };
    }
    if (o.seedGiven) {
        if (module.setSeed == nullptr) {
            Fail("the module does not export " RAVELMOOR_SET_SEED_SYMBOL);
        }
        module.setSeed(o.seed);
    }
    IMiniGameClient* client = module.getClient();
    client->Initialize(&host, 0, 0);
    for (long f = 0; f < o.frames; ++f) {
        client->Update(o.dt);
        client->RenderFrame();
    }
    std::printf("frames: %ld\n", o.frames);
    std::printf("game seconds: %.2f\n", static_cast<double>(o.frames) * o.dt);
    std::printf("host calls: %zu\n", host.totalCalls());
    for (int op = 0; op < static_cast<int>(HostOp::Count); ++op) {
        const std::size_t n = host.count(static_cast<HostOp>(op));
        if (n > 0) {
            std::printf("  %-13s %zu\n", HostOpName(static_cast<HostOp>(op)), n);
        }
    }
    if (host.lastEndGameScore()) {
        std::printf("end game score: %d\n", *host.lastEndGameScore());
    } else {
        std::printf("end game score: none (the game is still running)\n");
    }
    if (!o.tracePath.empty()) {
        std::printf("trace: %s\n", o.tracePath.c_str());
    }
    return 0;
}
