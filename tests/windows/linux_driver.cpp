// The scripted game played into the Linux module: its output is what the DLL
// must print under Wine.
#include <cstdio>
#include <string>

#include "hashing_host.h"
#include "module/module_loader.h"
#include "scripted_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    LoadedModule module;
    std::string error;
    if (!LoadModule(argv[1], module, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (module.setSeed == nullptr || module.saveState == nullptr) {
        std::fprintf(stderr, "%s does not export SetMiniGameSeed and SaveMiniGameState\n", argv[1]);
        return 1;
    }
    HashingHost host;
    scripted::Play(module.getClient(), module.setSeed, host, module.saveState);
    UnloadModule(module);
    return 0;
}
