// Opening the frontend core as a frontend does, and finding its functions:
// the one place the test frontend knows which platform it runs on. CMake
// compiles core_library_posix.cpp (dlopen) or core_library_windows.cpp
// (LoadLibrary) beside it.
#pragma once

#include <string>

// The core at `path`, loaded for the rest of the process; null, with a
// one-line reason in `error`, when it cannot be loaded.
void* OpenCoreLibrary(const std::string& path, std::string& error);
// One of its exports by name, or null.
void* CoreLibrarySymbol(void* library, const char* name);
