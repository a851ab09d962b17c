// The cost of a savestate next to the cost of a frame, and its size.
//
// The autopilot plays until each level shows a busy moment (an opponent in
// play), whose state is kept. From each, a frame (Update then RenderFrame into
// a host whose calls do nothing), a save of the whole game and a load of it
// are measured; a player that keeps a rewind ring pays one save a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/client.h"
#include "moments.h"
#include "null_host.h"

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
    FindBusyMoments(Busy, [](int level) {
        g_moments[level].resize(GameStateSize());
        SaveGameState(g_moments[level].data(), g_moments[level].size());
    });
    IMiniGameClient* c = TheClient();
    // Every measure runs in a game started on the null host.
    ApplyModuleLoadDefaults();
    FixRandomSeed(1);
    c->Initialize(&g_null, 0, 0);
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
        PressPattern(c, f);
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
