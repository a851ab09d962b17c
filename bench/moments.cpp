// Busy moments of each level for the benchmarks, and their simple player.
#include "moments.h"

#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "play/autopilot.h"

void FindBusyMoments(const std::function<bool(int level)>& busy, const std::function<void(int level)>& keep) {
    constexpr double kDt = 1.0 / 60.0;
    IMiniGameClient* c = TheClient();
    bool found[5] = {};
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        ApplyModuleLoadDefaults();
        FixRandomSeed(seed);
        Autopilot pilot;
        RecordingHost watch;
        watch.keepCalls = false;
        watch.listener = [&pilot](const HostCall& call) { pilot.Observe(call); };
        c->Initialize(&watch, 0, 0);
        std::vector<Autopilot::KeyEvent> keys;
        for (int f = 0; f < 60 * 60 * 30 && !watch.lastEndGameScore(); ++f) {
            keys.clear();
            pilot.Decide(kDt, keys);
            for (const Autopilot::KeyEvent& k : keys) {
                c->HandleKey(k.message, k.key);
            }
            c->Update(kDt);
            c->RenderFrame();
            const int level = World().level;
            if (level >= 1 && level <= 4 && !found[level] && busy(level) && f % 7 == 0) {
                keep(level);
                found[level] = true;
            }
        }
        if (found[1] && found[2] && found[3] && found[4]) {
            break;
        }
    }
}

void PressPattern(IMiniGameClient* client, int frame) {
    static const std::uint32_t kKeys[] = {kKeyA, kKeyS, kKeyD, kKeyA, kKeySpace, kKeyD};
    if (frame % 18 == 0) {
        const std::uint32_t key = kKeys[(frame / 18) % 6];
        client->HandleKey(kMessageKeyDown, key);
        client->HandleKey(kMessageKeyUp, key);
    }
}
