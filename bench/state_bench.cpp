// The cost of a savestate next to the cost of a frame, and its size.
//
// The autopilot plays until each level shows a busy moment (an opponent in
// play), whose state is kept. From each, a frame (Update then RenderFrame into
// a host whose calls do nothing), a save of the whole game and a load of it
// are measured; a player that keeps a rewind ring pays one save a frame.
// Last, the three are timed side by side in rounds, and a save and a load are
// told in frames of the same level and of the average level (on stderr, so
// that a JSON report stays whole).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// [SECTION] Save and load in frames ----------------------------------------------------
// Nanoseconds per call of `step`, the best of a few runs of `calls` calls.
template <class Step> double BestNs(int calls, Step step) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            step(i);
        }
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / calls);
    }
    return best;
}

void PrintStateCostInFrames() {
    constexpr int kRounds = 10;
    IMiniGameClient* c = TheClient();
    std::vector<std::uint8_t> out(GameStateSize());
    double frame[5], save[5], load[5];
    std::fill(std::begin(frame), std::end(frame), 1e300);
    std::fill(std::begin(save), std::end(save), 1e300);
    std::fill(std::begin(load), std::end(load), 1e300);
    // Each the best of its rounds; the rounds go from level to level, so
    // that a busy machine weighs on all three alike.
    for (int round = 0; round < kRounds; ++round) {
        for (int level = 1; level <= 4; ++level) {
            const std::vector<std::uint8_t>& m = g_moments[level];
            if (m.empty()) {
                continue;
            }
            // A window of frames played from the moment, loaded before it untimed.
            LoadGameState(m.data(), m.size());
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kWindow; ++i) {
                PressPattern(c, i);
                c->Update(kDt);
                c->RenderFrame();
            }
            const auto t1 = std::chrono::steady_clock::now();
            frame[level] = std::min(frame[level], std::chrono::duration<double, std::nano>(t1 - t0).count() / kWindow);
            LoadGameState(m.data(), m.size());
            save[level] =
                std::min(save[level],
                         BestNs(200, [&](int) { benchmark::DoNotOptimize(SaveGameState(out.data(), out.size())); }));
            load[level] = std::min(
                load[level], BestNs(200, [&](int) { benchmark::DoNotOptimize(LoadGameState(m.data(), m.size())); }));
        }
    }
    double frameSum = 0;
    int levels = 0;
    for (int level = 1; level <= 4; ++level) {
        if (!g_moments[level].empty()) {
            frameSum += frame[level];
            ++levels;
        }
    }
    if (levels == 0) {
        return;
    }
    const double average = frameSum / levels;
    std::fprintf(stderr, "\nsave and load in frames (best of %d rounds; frames of the level | of the average level)\n",
                 kRounds);
    double worst = 0;
    for (int level = 1; level <= 4; ++level) {
        if (g_moments[level].empty()) {
            std::fprintf(stderr, "level %d: not reached\n", level);
            continue;
        }
        const double f = frame[level], s = save[level], l = load[level];
        std::fprintf(stderr,
                     "level %d: frame %.0f ns, save %.0f ns = %.2f | %.2f frames, load %.0f ns = %.2f | %.2f frames\n",
                     level, f, s, s / f, s / average, l, l / f, l / average);
        worst = std::max({worst, s / average, l / average});
    }
    std::fprintf(stderr, "save and load each at most 2 average frames: %s (worst %.2f)\n",
                 worst <= 2.0 ? "met" : "MISSED", worst);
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
    PrintStateCostInFrames();
    return 0;
}
