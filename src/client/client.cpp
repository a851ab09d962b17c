// The client object the host drives, with the host pointer and the scrambled
// score word it keeps (the score store that reads the word stands on the
// ground, world/score.cpp), and the order of work in each frame.
//
// [SECTION] Client object
// [SECTION] Frame dispatch
#include <cstdint>
#include <limits>

#include "client/client.h"
#include "hero/hero.h"
#include "levels/levels.h"
#include "ui/ui.h"

namespace {
// [SECTION] Client object -----------------------------------------------------------
// The one client. A host that calls before Initialize, or initialises with no
// host, gets true from every slot and nothing happens.
class MiniGameTest final : public IMiniGameClient {
public:
    constexpr MiniGameTest() = default;
    ~MiniGameTest() override = default;

    bool Initialize(IMiniGameHost* h, std::uintptr_t, std::uintptr_t) override {
        if (h != nullptr) {
            InitializeGame(h);
        }
        return true;
    }
    bool HandleMouse(std::uint32_t message, std::uintptr_t, std::int32_t x, std::int32_t y) override {
        if (host != nullptr) {
            ::HandleMouse(message, x, y);
        }
        return true;
    }
    bool HandleKey(std::uint32_t message, std::uint32_t key) override {
        if (host != nullptr) {
            ::HandleKey(message, key);
        }
        return true;
    }
    bool Update(double elapsed) override {
        if (host != nullptr) {
            UpdateHero(elapsed);
        }
        return true;
    }
    bool RenderFrame() override {
        if (host != nullptr) {
            RenderFrameSteps();
        }
        return true;
    }
    bool QueryFlag() override { return true; }

    std::uint32_t scoreWord = 0;   // the score, scrambled
    IMiniGameHost* host = nullptr; // null until Initialize
};

MiniGameTest g_client;

} // namespace

IMiniGameClient* TheClient() {
    return &g_client;
}

void ResetClientState() {
    g_client.host = nullptr;
    SetScore(0);
}

void InitializeHostPointer(IMiniGameHost* host) {
    g_client.host = host;
}

bool IsInitialized() {
    return g_client.host != nullptr;
}

// Bound before any code runs: the client object is built at compile time.
constinit IMiniGameHost* const& g_clientHost = g_client.host;

// Bound before any code runs, like the host pointer; the score store in the
// ground scrambles what it holds.
constinit std::uint32_t& g_clientScoreWord = g_client.scoreWord;

// [SECTION] Frame dispatch -----------------------------------------------------------------
namespace {
// The shown score closes on the real one: 60 and 15 at a time while the gap is
// wider than that (strictly), then one point every tenth of a second.
void CountUpScore() {
    GameWorld& w = World();
    // 64-bit so that no score a host could force makes the gaps overflow.
    const std::int64_t s = GetScore();
    const std::int64_t shown = w.DisplayedScore;
    if (shown < s - 60) {
        w.DisplayedScore += 60;
    } else if (shown < s - 15) {
        w.DisplayedScore += 15;
    } else if (shown < s) {
        w.CountUpClock += static_cast<float>(w.FrameElapsed);
        if (w.CountUpClock > 0.1) {
            w.CountUpClock -= 0.1;
            if (w.CountUpClock >= 0.1) {
                w.CountUpClock = 0;
            }
            w.DisplayedScore += 1;
        }
    }
}
} // namespace

void RenderFrameSteps() {
    GameWorld& w = World();
    if (w.GameMode == kGameOver) {
        w.GameOverCountdown -= static_cast<float>(w.FrameElapsed);
        if (w.GameOverCountdown <= 0) {
            HostEndGame(GetScore());
        }
    }
    CountUpScore();
    RunWorldFrame();
    DrawHud();
    UpdateButtons();
    DrawPointer();
}
