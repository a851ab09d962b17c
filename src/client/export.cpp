// The module's exports: the client, the seed and the savestate pair; nothing
// else leaves the shared object.
#include "client/client.h"

extern "C" __attribute__((visibility("default"))) IMiniGameClient* GetMiniGameClient() {
    return TheClient();
}

extern "C" __attribute__((visibility("default"))) void SetMiniGameSeed(std::uint32_t seed) {
    FixRandomSeed(seed);
}

extern "C" __attribute__((visibility("default"))) std::size_t SaveMiniGameState(void* buffer, std::size_t capacity) {
    return SaveGameState(buffer, capacity);
}

extern "C" __attribute__((visibility("default"))) bool LoadMiniGameState(const void* data, std::size_t size) {
    return LoadGameState(data, size);
}
