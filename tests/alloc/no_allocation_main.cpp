// After Initialize the game allocates nothing: every frame, key and mouse
// event of a long scripted game, and a save and a load of the whole game
// after every frame, is counted through a replaced global operator new, and
// the count must stay at 0.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "client/client.h"
#include "counting_new.h"
#include "null_host.h"
#include "world_invariants.h"

int main() {
    if (!AllocationCounterWorks()) {
        std::fprintf(stderr, "the allocation counter is not in effect\n");
        return 1;
    }
    const std::uint32_t keys[] = {kKeyA, kKeyS, kKeyD, kKeySpace};
    unsigned long frames = 0;
    WorldInvariants invariants;
    std::vector<std::uint8_t> state(GameStateSize());
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        ApplyModuleLoadDefaults();
        invariants.Reset();
        FixRandomSeed(seed);
        NullHost host;
        IMiniGameClient* client = TheClient();
        client->Initialize(&host, 0, 0);
        AllocationCounting() = true;
        client->HandleKey(kMessageKeyDown, kKeyRight);
        // Ten minutes of game time a seed, striking and jumping as it walks.
        for (int f = 0; f < 36000 && host.ended < 0; ++f, ++frames) {
            if (f % 20 == 0) {
                const std::uint32_t key = keys[(f / 20 + seed) % 4];
                client->HandleKey(kMessageKeyDown, key);
                client->HandleKey(kMessageKeyUp, key);
                client->HandleMouse(kMessageLeftPress, 0, 300 + f % 300, 200);
            }
            client->Update(1.0 / 60.0);
            client->RenderFrame();
            if (SaveGameState(state.data(), state.size()) != state.size() ||
                !LoadGameState(state.data(), state.size())) {
                std::fprintf(stderr, "seed %u frame %d: the state did not save and load back\n", seed, f);
                return 1;
            }
            if (f % 600 == 0) {
                AllocationCounting() = false;
                const std::string why = invariants.Check();
                if (!why.empty()) {
                    std::fprintf(stderr, "seed %u frame %d: %s\n", seed, f, why.c_str());
                    return 1;
                }
                AllocationCounting() = true;
            }
        }
        AllocationCounting() = false;
        std::printf("seed %u: level %d, score %d, %llu allocations so far\n", seed, World().level, GetScore(),
                    AllocationCount());
    }
    std::printf("%lu frames, %llu allocations after Initialize\n", frames, AllocationCount());
    return AllocationCount() == 0 ? 0 : 1;
}
