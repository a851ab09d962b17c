// After Initialize the game allocates nothing: every frame, key and mouse
// event of a long scripted game is counted through a replaced global
// operator new, and the count must stay at 0.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "client/client.h"
#include "world_invariants.h"

namespace {
bool g_counting = false;
unsigned long g_allocations = 0;

// A host that answers and allocates nothing itself.
class NullHost final : public IMiniGameHost {
public:
    void Reserved0() override {}
    int LoadTexture(const std::string&, int, float, float, float, float, float, float, float, float, int,
                    int) override {
        return ++next_;
    }
    bool GetFrameSize(int, float& w, float& h) override {
        w = h = 47.0f;
        return true;
    }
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
    void EndGame(int score) override { ended = score; }
    int ended = -1;

private:
    int next_ = 0;
};
} // namespace

void* operator new(std::size_t n) {
    if (g_counting) {
        ++g_allocations;
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

int main() {
    const std::uint32_t keys[] = {65, 83, 68, 32};
    unsigned long frames = 0;
    WorldInvariants invariants;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        ApplyModuleLoadDefaults();
        invariants.Reset();
        FixRandomSeed(seed);
        NullHost host;
        IMiniGameClient* client = TheClient();
        client->Initialize(&host, 0, 0);
        g_counting = true;
        client->HandleKey(256, 39);
        // Ten minutes of game time a seed, striking and jumping as it walks.
        for (int f = 0; f < 36000 && host.ended < 0; ++f, ++frames) {
            if (f % 20 == 0) {
                const std::uint32_t key = keys[(f / 20 + seed) % 4];
                client->HandleKey(256, key);
                client->HandleKey(257, key);
                client->HandleMouse(513, 0, 300 + f % 300, 200);
            }
            client->Update(1.0 / 60.0);
            client->RenderFrame();
            if (f % 600 == 0) {
                g_counting = false;
                const std::string why = invariants.Check();
                if (!why.empty()) {
                    std::fprintf(stderr, "seed %u frame %d: %s\n", seed, f, why.c_str());
                    return 1;
                }
                g_counting = true;
            }
        }
        g_counting = false;
        std::printf("seed %u: level %d, score %d, %lu allocations so far\n", seed, World().level, GetScore(),
                    g_allocations);
    }
    std::printf("%lu frames, %lu allocations after Initialize\n", frames, g_allocations);
    return g_allocations == 0 ? 0 : 1;
}
