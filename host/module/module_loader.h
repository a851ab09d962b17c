// Loading the game module at run time and finding its exports: the one part
// of the module's session that knows the system's loader (dlopen in
// module_loader.cpp, LoadLibrary in module_loader_windows.cpp; CMake compiles
// the one for the target).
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
// Whether the system's loader still holds `path` after its last unload (a
// module that cannot be unloaded keeps its state, and loading it again would
// not reset it).
bool ModuleStillLoaded(const std::string& path);
// A copy of the module at `path` in a new file of its own in the temporary
// folder, which the loader takes for another module; "" when it cannot be
// made.
std::string CopyModuleAside(const std::string& path);
