// The module's two exports; nothing else leaves the shared object.
#include "client/client.h"

IMiniGameClient* TheClient();

extern "C" __attribute__((visibility("default"))) IMiniGameClient* GetMiniGameClient() {
    return TheClient();
}

extern "C" __attribute__((visibility("default"))) void SetMiniGameSeed(std::uint32_t seed) {
    FixRandomSeed(seed);
}
