// The cost of a frame against its limit, the host calls it must make.
//
// Each level is played up to a busy moment (an opponent in play; on level 4
// the stalactites), the game record is kept, and every measured frame runs
// from there: the whole frame (Update then RenderFrame) into a host whose
// calls do nothing, and the same frames' recorded call streams replayed into
// the same host. Their ratio is the game's own overhead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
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

Moment g_moments[5]; // by level
NullHost g_null;

void Restore(const Moment& m) {
    GameWorld& w = World();
    SoundAliasMap table = std::move(w.SoundAliasTable);
    w = m.world;
    w.SoundAliasTable = std::move(table);
    RestoreScoreWord(m.scoreWord);
}

bool Busy(int level) {
    const GameWorld& w = World();
    if (w.level != level || w.opponent.textureId == -1 || w.fadeAlpha != 0.0f || w.hero.hitPoints <= 0) {
        return false;
    }
    if (level == 4) {
        return w.stalactites[0].textureId != -1 && w.opponent.x - w.hero.x < 500.0f;
    }
    return w.opponent.x - w.hero.x < 400.0f;
}

void FindMoments() {
    IMiniGameClient* c = TheClient();
    FindBusyMoments(Busy, [](int level) {
        Moment& m = g_moments[level];
        m.world = World();
        m.world.SoundAliasTable.clear();
        m.scoreWord = ScoreWord();
        m.found = true;
    });
    // Record each window's call stream once.
    for (int l = 1; l <= 4; ++l) {
        Moment& m = g_moments[l];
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
} // namespace

BENCHMARK(BM_Frame)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_CallStream)->DenseRange(1, 4)->ArgName("level");
BENCHMARK(BM_Initialize);
BENCHMARK(BM_FrameAfterHours)->Arg(1)->Arg(600)->ArgName("minutes")->Iterations(20000);

int main(int argc, char** argv) {
    FindMoments();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
