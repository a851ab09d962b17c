// An hour of game time into a host that does nothing, on the native module,
// for holding the browser build against it (bench/web_hour.mjs). Two modes:
//
//   ravelmoor_hour_bench presses MODULE SEED FRAMES SCRIPT
//       the autopilot plays FRAMES frames and its presses are written to
//       SCRIPT ("FRAME key MESSAGE KEY" lines, as the browser tools read them)
//   ravelmoor_hour_bench play MODULE SEED FRAMES SCRIPT
//       a fresh load of the module plays SCRIPT's presses into a host that does
//       nothing, and prints the run's time: "ns N" on one line
//
// Every Update passes 1/60 s. The null host hands out texture ids from 1 and
// knows no frame sizes, as the browser's null host does, so both builds play
// the same game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module/module_loader.h"
#include "module/recording_host.h"
#include "play/autopilot.h"

namespace {
constexpr double kFrameTime = 1.0 / 60.0;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor_hour_bench: %s\n", message.c_str());
    std::exit(2);
}

class NullHost final : public IMiniGameHost {
public:
    void Reserved0() override {}
    int LoadTexture(const std::string&, int, float, float, float, float, float, float, float, float, int,
                    int) override {
        return ++textures_;
    }
    bool GetFrameSize(int, float&, float&) override { return false; }
    void Reserved3() override {}
    void DrawSprite(int, float, float, int, float, std::uint32_t, float, float, float, float, float, float) override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void SetClip(int, int, int, int) override {}
    void DrawText(const std::string&, float, float, float, float, int, std::uint32_t) override {}
    void PlaySound(const std::string&, float) override {}
    void PlayMusic(const std::string&, float) override {}
    void Reserved14() override {}
    void StopSound(const std::string&) override {}
    void EndGame(int) override {}

private:
    int textures_ = 0;
};

struct Press {
    long frame;
    std::uint32_t message, key;
};

std::vector<Press> ReadPresses(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read " + path);
    }
    std::vector<Press> presses;
    std::string line, kind;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Press p{};
        if (!(fields >> p.frame >> kind >> p.message >> p.key) || kind != "key") {
            Fail(path + ": not a \"FRAME key MESSAGE KEY\" line: " + line);
        }
        presses.push_back(p);
    }
    return presses;
}

IMiniGameClient* Start(const std::string& modulePath, std::uint32_t seed, IMiniGameHost& host) {
    LoadedModule module;
    std::string error;
    if (!LoadModule(modulePath, module, error)) {
        Fail(error);
    }
    if (module.setSeed == nullptr) {
        Fail("the module does not export " RAVELMOOR_SET_SEED_SYMBOL);
    }
    module.setSeed(seed);
    IMiniGameClient* client = module.getClient();
    client->Initialize(&host, 0, 0);
    return client;
}

void WritePresses(const std::string& modulePath, std::uint32_t seed, long frames, const std::string& path) {
    std::ofstream out(path);
    if (!out) {
        Fail("cannot write " + path);
    }
    out << "# The autopilot's presses, seed " << seed << ", " << frames << " frames\n";
    RecordingHost host;
    Autopilot pilot;
    host.keepCalls = false;
    host.listener = [&](const HostCall& c) { pilot.Observe(c); };
    IMiniGameClient* client = Start(modulePath, seed, host);
    std::vector<Autopilot::KeyEvent> keys;
    for (long f = 0; f < frames; ++f) {
        client->Update(kFrameTime);
        client->RenderFrame();
        keys.clear();
        pilot.Decide(kFrameTime, keys);
        for (const Autopilot::KeyEvent& k : keys) {
            out << (f + 1) << " key " << k.message << ' ' << k.key << '\n';
            client->HandleKey(k.message, k.key);
        }
    }
}

void Play(const std::string& modulePath, std::uint32_t seed, long frames, const std::string& path) {
    const std::vector<Press> presses = ReadPresses(path);
    NullHost host;
    const auto start = std::chrono::steady_clock::now();
    IMiniGameClient* client = Start(modulePath, seed, host);
    std::size_t next = 0;
    for (long f = 0; f < frames; ++f) {
        for (; next < presses.size() && presses[next].frame == f; ++next) {
            client->HandleKey(presses[next].message, presses[next].key);
        }
        client->Update(kFrameTime);
        client->RenderFrame();
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    std::printf("ns %lld\n", static_cast<long long>(ns.count()));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 6 || (std::string(argv[1]) != "presses" && std::string(argv[1]) != "play")) {
        Fail("usage: ravelmoor_hour_bench presses|play MODULE SEED FRAMES SCRIPT");
    }
    const std::uint32_t seed = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const long frames = std::strtol(argv[4], nullptr, 10);
    if (frames <= 0) {
        Fail(std::string("FRAMES must be a positive number, not ") + argv[4]);
    }
    if (std::string(argv[1]) == "presses") {
        WritePresses(argv[2], seed, frames, argv[5]);
    } else {
        Play(argv[2], seed, frames, argv[5]);
    }
    return 0;
}
