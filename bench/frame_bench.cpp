// The cost of a frame against its limit, the host calls it must make.
//
// Each level is played up to a busy moment (an opponent in play; on level 4
// the stalactites), and so are four moments busier still: a fight, a fade,
// the boss and the rescue. The game record is kept, and every measured frame
// runs from there: the whole frame (Update then RenderFrame) into a host whose
// calls do nothing, and the same frames' recorded call streams replayed into
// the same host. Their ratio is the game's own overhead.
//
// With --ratios it prints that ratio for every moment (or, given a moment's
// number, for that one), the median of repetitions that take the frames and
// the streams in turn, and exits; else it runs the benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "moments.h"
#include "null_host.h"

namespace {
constexpr int kWindow = 120; // frames measured from each snapshot
constexpr double kDt = 1.0 / 60.0;

struct Moment {
    GameWorld world;                           // without the sound alias table, which never changes
    std::uint32_t scoreWord;                   // the client's scrambled score
    std::vector<std::vector<HostCall>> stream; // the calls of each frame of the window
    double callsPerFrame = 0;
    bool found = false;
};

// Levels 1 to 4 by number, then the busier moments.
constexpr int kMomentCount = kBenchMoments + 1;
Moment g_moments[kMomentCount];
NullHost g_null;

void Restore(const Moment& m) {
    RestoreMoment(m.world, m.scoreWord);
}

void FindAllMoments() {
    IMiniGameClient* c = TheClient();
    FindMoments(BenchMoments(), [](std::size_t i) {
        Moment& m = g_moments[i + 1];
        m.world = World();
        m.world.SoundAliasTable.clear();
        m.scoreWord = ScoreWord();
        m.found = true;
    });
    // Record each window's call stream once.
    for (Moment& m : g_moments) {
        if (!m.found) {
            continue;
        }
        RecordingHost rec;
        rec.keepCalls = true;
        ApplyModuleLoadDefaults();
        FixRandomSeed(1);
        c->Initialize(&rec, 0, 0);
        Restore(m);
        std::size_t total = 0;
        for (int f = 0; f < kWindow; ++f) {
            rec.clear();
            PressPattern(c, f);
            c->Update(kDt);
            c->RenderFrame();
            m.stream.push_back(rec.calls());
            total += rec.calls().size();
        }
        m.callsPerFrame = static_cast<double>(total) / kWindow;
    }
}

void Replay(IMiniGameHost* h, const std::vector<HostCall>& calls) {
    for (const HostCall& k : calls) {
        switch (k.op) {
        case HostOp::DrawSprite:
            h->DrawSprite(k.texture, k.x, k.y, k.frame, k.angle, k.colour, k.scaleX, k.scaleY, k.u0, k.v0, k.u1, k.v1);
            break;
        case HostOp::SetClip:
            h->SetClip(k.clip[0], k.clip[1], k.clip[2], k.clip[3]);
            break;
        case HostOp::DrawText:
            h->DrawText(k.text, k.x, k.y, k.width, k.height, k.format, k.colour);
            break;
        case HostOp::PlaySound:
            h->PlaySound(k.text, k.volume);
            break;
        case HostOp::PlayMusic:
            h->PlayMusic(k.text, k.volume);
            break;
        case HostOp::StopSound:
            h->StopSound(k.text);
            break;
        case HostOp::GetFrameSize: {
            float w = 0;
            float hh = 0;
            h->GetFrameSize(k.texture, w, hh);
            break;
        }
        case HostOp::EndGame:
            h->EndGame(k.score);
            break;
        default:
            break;
        }
    }
}

void StartNullGame() {
    ApplyModuleLoadDefaults();
    FixRandomSeed(1);
    TheClient()->Initialize(&g_null, 0, 0);
}

void BM_Frame(benchmark::State& state) {
    const Moment& m = g_moments[state.range(0)];
    if (!m.found) {
        state.SkipWithError("level not reached");
        return;
    }
    StartNullGame();
    IMiniGameClient* c = TheClient();
    int f = 0;
    g_null.calls = 0;
    for (auto _ : state) {
        if (f % kWindow == 0) {
            state.PauseTiming();
            Restore(m);
            f = 0;
            state.ResumeTiming();
        }
        PressPattern(c, f);
        c->Update(kDt);
        c->RenderFrame();
        ++f;
    }
    state.counters["calls/frame"] = m.callsPerFrame;
}

void BM_CallStream(benchmark::State& state) {
    const Moment& m = g_moments[state.range(0)];
    if (!m.found) {
        state.SkipWithError("level not reached");
        return;
    }
    IMiniGameHost* h = &g_null;
    benchmark::DoNotOptimize(h);
    std::size_t f = 0;
    for (auto _ : state) {
        Replay(h, m.stream[f]);
        f = (f + 1) % m.stream.size();
    }
    state.counters["calls/frame"] = m.callsPerFrame;
}

void BM_Initialize(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ApplyModuleLoadDefaults();
        FixRandomSeed(1);
        NullHost host;
        state.ResumeTiming();
        TheClient()->Initialize(&host, 0, 0);
    }
}

// A frame after ten hours of play costs what a frame after a minute does.
void BM_FrameAfterHours(benchmark::State& state) {
    StartNullGame();
    IMiniGameClient* c = TheClient();
    c->HandleKey(kMessageKeyDown, kKeyRight);
    const long frames = state.range(0) * 60 * 60;
    for (long f = 0; f < frames; ++f) {
        PressPattern(c, static_cast<int>(f % 100000));
        c->Update(kDt);
        c->RenderFrame();
        if (World().hero.hitPoints <= 0) {
            World().hero.hitPoints = 3; // keep the game going for the measure
        }
    }
    int f = 0;
    for (auto _ : state) {
        PressPattern(c, f++);
        c->Update(kDt);
        c->RenderFrame();
        if (World().hero.hitPoints <= 0) {
            World().hero.hitPoints = 3;
        }
    }
    state.counters["game_minutes"] = static_cast<double>(state.range(0));
}

// [SECTION] The ratio table -------------------------------------------------------------------
using Clock = std::chrono::steady_clock;
constexpr int kWindowsPerTake = 40; // a take is about a millisecond of frames
constexpr int kTakes = 21;

double Nanoseconds(Clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

// One take of whole frames from the moment, ns a frame; the restores between
// windows are not counted.
__attribute__((noinline)) double FrameTake(const Moment& m) {
    IMiniGameClient* c = TheClient();
    Clock::duration spent{};
    for (int window = 0; window < kWindowsPerTake; ++window) {
        Restore(m);
        const Clock::time_point start = Clock::now();
        for (int f = 0; f < kWindow; ++f) {
            PressPattern(c, f);
            c->Update(kDt);
            c->RenderFrame();
        }
        spent += Clock::now() - start;
    }
    return Nanoseconds(spent) / (kWindowsPerTake * kWindow);
}

// One take of the same frames' call streams, ns a frame.
__attribute__((noinline)) double StreamTake(const Moment& m) {
    IMiniGameHost* h = &g_null;
    benchmark::DoNotOptimize(h);
    const Clock::time_point start = Clock::now();
    for (int window = 0; window < kWindowsPerTake; ++window) {
        for (const std::vector<HostCall>& frame : m.stream) {
            Replay(h, frame);
        }
    }
    return Nanoseconds(Clock::now() - start) / (kWindowsPerTake * static_cast<double>(m.stream.size()));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every moment's frame against its call stream: the takes of all moments
// interleaved, the frames and the streams in turn, and the median of each.
int PrintRatios(int only) {
    StartNullGame();
    std::vector<double> frames[kMomentCount], streams[kMomentCount], ratios[kMomentCount];
    for (int take = 0; take < kTakes; ++take) {
        for (int i = 1; i < kMomentCount; ++i) {
            const Moment& m = g_moments[i];
            if (!m.found || (only != 0 && i != only)) {
                continue;
            }
            double frame = 0;
            double stream = 0;
            if (take % 2 == 0) {
                frame = FrameTake(m);
                stream = StreamTake(m);
            } else {
                stream = StreamTake(m);
                frame = FrameTake(m);
            }
            frames[i].push_back(frame);
            streams[i].push_back(stream);
            ratios[i].push_back(frame / stream);
        }
    }
    std::printf("| moment | frame ns | call stream ns | ratio | host calls/frame |\n|---|---|---|---|---|\n");
    double worst = 0;
    bool all = true;
    for (int i = 1; i < kMomentCount; ++i) {
        const Moment& m = g_moments[i];
        if (only != 0 && i != only) {
            continue;
        }
        if (!m.found) {
            std::printf("| %s | not reached | | | |\n", kBenchMomentNames[i - 1]);
            all = false;
            continue;
        }
        const double ratio = Median(ratios[i]);
        worst = std::max(worst, ratio);
        std::printf("| %s | %.0f | %.0f | %.2f | %.1f |\n", kBenchMomentNames[i - 1], Median(frames[i]),
                    Median(streams[i]), ratio, m.callsPerFrame);
    }
    std::printf("\nratio: the median of %d takes a moment, frames and streams in turn\n", kTakes);
    std::printf("goal: every frame at most its own call stream (ratio 1.0): %s (worst %.2f)\n",
                all && worst <= 1.0 ? "met" : "MISSED", worst);
    std::fflush(stdout);
    return std::ferror(stdout) != 0 ? 1 : 0;
}
} // namespace

BENCHMARK(BM_Frame)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_CallStream)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_Initialize);
BENCHMARK(BM_FrameAfterHours)->Arg(1)->Arg(600)->ArgName("minutes")->Iterations(20000);

int main(int argc, char** argv) {
    FindAllMoments();
    if (argc > 1 && std::strcmp(argv[1], "--ratios") == 0) {
        // A moment's number (1 to 8) measures that one alone, for a profiler.
        const int only = argc > 2 ? std::atoi(argv[2]) : 0;
        if (only < 0 || only >= kMomentCount) {
            std::fprintf(stderr, "ravelmoor_bench: --ratios takes a moment from 1 to %d\n", kMomentCount - 1);
            return 2;
        }
        return PrintRatios(only);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
