// Plays an input script into the native module with the recording host and
// writes the trace of every host call, one JSON object a line, so that the
// browser build can be held against the native one for the same seed and
// the same presses. The script has one event a line ("#" starts a comment):
//   FRAME key MESSAGE KEY
//   FRAME mouse MESSAGE X Y
// and its events are sent, in file order, before the Update of their frame.
// With --autopilot the script is written instead: the autopilot plays,
// watching the host calls, and its presses are kept for the other build.
//
//   ravelmoor_trace_replay MODULE SEED FRAMES DT SCRIPT TRACE [--autopilot]
#include <algorithm>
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
struct InputEvent {
    long frame = 0;
    bool key = true;
    std::uint32_t message = 0;
    std::uint32_t a = 0; // key, or mouse x
    std::int32_t x = 0, y = 0;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor_trace_replay: %s\n", message.c_str());
    std::exit(2);
}

std::vector<InputEvent> ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Fail("cannot read input script " + path);
    }
    std::vector<InputEvent> events;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string kind;
        InputEvent e;
        if (!(fields >> e.frame)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            Fail(path + " line " + std::to_string(number) + ": no frame number");
        }
        fields >> kind;
        bool ok = e.frame >= 0;
        if (kind == "key") {
            ok = ok && static_cast<bool>(fields >> e.message >> e.a);
        } else if (kind == "mouse") {
            e.key = false;
            ok = ok && static_cast<bool>(fields >> e.message >> e.x >> e.y);
        } else {
            ok = false;
        }
        std::string rest;
        if (!ok || (fields >> rest)) {
            Fail(path + " line " + std::to_string(number) + ": not \"FRAME key MSG KEY\" or \"FRAME mouse MSG X Y\"");
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& l, const InputEvent& r) { return l.frame < r.frame; });
    return events;
}
} // namespace

int main(int argc, char** argv) {
    const bool autopilot = argc == 8 && std::string(argv[7]) == "--autopilot";
    if (argc != 7 && !autopilot) {
        Fail("usage: ravelmoor_trace_replay MODULE SEED FRAMES DT SCRIPT TRACE [--autopilot]");
    }
    const std::uint32_t seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const long frames = std::strtol(argv[3], nullptr, 10);
    const double dt = std::strtod(argv[4], nullptr);
    const std::vector<InputEvent> events = autopilot ? std::vector<InputEvent>{} : ReadScript(argv[5]);
    std::ofstream script;
    if (autopilot) {
        script.open(argv[5]);
        if (!script) {
            Fail(std::string("cannot write ") + argv[5]);
        }
        script << "# The autopilot's presses, seed " << seed << ", " << frames << " frames of " << argv[4] << " s\n";
    }

    LoadedModule module;
    std::string error;
    if (!LoadModule(argv[1], module, error)) {
        Fail(error);
    }
    if (module.setSeed == nullptr) {
        Fail("the module does not export " RAVELMOOR_SET_SEED_SYMBOL);
    }
    std::ofstream trace(argv[6]);
    if (!trace) {
        Fail(std::string("cannot write ") + argv[6]);
    }
    RecordingHost host;
    Autopilot pilot;
    host.keepCalls = false;
    host.listener = [&](const HostCall& c) {
        trace << CallToJson(c) << '\n';
        if (autopilot) {
            pilot.Observe(c);
        }
    };
    std::vector<Autopilot::KeyEvent> keys;

    module.setSeed(seed);
    IMiniGameClient* client = module.getClient();
    client->Initialize(&host, 0, 0);
    std::size_t next = 0;
    for (long f = 0; f < frames; ++f) {
        for (; next < events.size() && events[next].frame == f; ++next) {
            const InputEvent& e = events[next];
            if (e.key) {
                client->HandleKey(e.message, e.a);
            } else {
                client->HandleMouse(e.message, 0, e.x, e.y);
            }
        }
        client->Update(dt);
        client->RenderFrame();
        if (autopilot && f + 1 < frames) {
            keys.clear();
            pilot.Decide(dt, keys);
            for (const Autopilot::KeyEvent& k : keys) {
                script << (f + 1) << " key " << k.message << ' ' << k.key << '\n';
                client->HandleKey(k.message, k.key);
            }
        }
    }
    return 0;
}
