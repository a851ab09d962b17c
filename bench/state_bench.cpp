// The cost of a savestate next to the cost of a frame, and its size.
//
// The autopilot plays until each level shows a busy moment (an opponent in
// play), whose state is kept. From each, a frame (Update then RenderFrame into
// a host whose calls do nothing), a save of the whole game and a load of it
// are measured; a player that keeps a rewind ring pays one save a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "null_host.h"
#include "play/autopilot.h"

namespace {
constexpr double kDt = 1.0 / 60.0;
constexpr int kWindow = 120; // frames played from a moment before it is loaded again

std::vector<std::uint8_t> g_moments[5]; // by level; empty when not reached
NullHost g_null;

bool Busy(int level) {
    const GameWorld& w = World();
    return w.level == level && w.opponent.textureId != -1 && w.fadeAlpha == 0.0f && w.hero.hitPoints > 0 &&
           w.opponent.x - w.hero.x < 450.0f;
}

void FindMoments() {
    IMiniGameClient* c = TheClient();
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
            if (level >= 1 && level <= 4 && g_moments[level].empty() && Busy(level) && f % 7 == 0) {
                g_moments[level].resize(GameStateSize());
                SaveGameState(g_moments[level].data(), g_moments[level].size());
            }
        }
        if (!g_moments[1].empty() && !g_moments[2].empty() && !g_moments[3].empty() && !g_moments[4].empty()) {
            break;
        }
    }
    // Every measure runs in a game started on the null host.
    ApplyModuleLoadDefaults();
    FixRandomSeed(1);
    c->Initialize(&g_null, 0, 0);
}

// Walks, strikes at every height in turn and jumps.
void Press(IMiniGameClient* c, int f) {
    static const std::uint32_t kKeys[] = {65, 83, 68, 65, 32, 68};
    if (f % 18 == 0) {
        const std::uint32_t key = kKeys[(f / 18) % 6];
        c->HandleKey(256, key);
        c->HandleKey(257, key);
    }
}

const std::vector<std::uint8_t>* MomentOf(benchmark::State& state) {
    const std::vector<std::uint8_t>& m = g_moments[state.range(0)];
    if (m.empty()) {
        state.SkipWithError("level not reached");
        return nullptr;
    }
    return &m;
}

void BM_StateFrame(benchmark::State& state) {
    const std::vector<std::uint8_t>* m = MomentOf(state);
    if (m == nullptr) {
        return;
    }
    IMiniGameClient* c = TheClient();
    int f = 0;
    for (auto _ : state) {
        if (f % kWindow == 0) {
            state.PauseTiming();
            LoadGameState(m->data(), m->size());
            f = 0;
            state.ResumeTiming();
        }
        Press(c, f);
        c->Update(kDt);
        c->RenderFrame();
        ++f;
    }
}

void BM_SaveState(benchmark::State& state) {
    const std::vector<std::uint8_t>* m = MomentOf(state);
    if (m == nullptr) {
        return;
    }
    LoadGameState(m->data(), m->size());
    std::vector<std::uint8_t> out(m->size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveGameState(out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_LoadState(benchmark::State& state) {
    const std::vector<std::uint8_t>* m = MomentOf(state);
    if (m == nullptr) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadGameState(m->data(), m->size()));
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(m->size());
}
} // namespace

BENCHMARK(BM_StateFrame)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_SaveState)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_LoadState)->DenseRange(1, 4)->ArgName("level");

int main(int argc, char** argv) {
    FindMoments();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
