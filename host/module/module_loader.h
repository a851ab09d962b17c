// Loading the game module at run time and finding its exports.
#pragma once

#include <string>

#include "ravelmoor/minigame.h"

struct LoadedModule {
    void* handle = nullptr;
    GetMiniGameClientFn getClient = nullptr;
    SetMiniGameSeedFn setSeed = nullptr; // optional export
    // The optional savestate pair; both or neither.
    SaveMiniGameStateFn saveState = nullptr;
    LoadMiniGameStateFn loadState = nullptr;
};

// The module built beside the running program.
std::string DefaultModulePath();
// Loads `path`; on failure returns false with a one-line reason in `error`.
bool LoadModule(const std::string& path, LoadedModule& module, std::string& error);
void UnloadModule(LoadedModule& module);
