// The core opened with dlopen.
#include "core_library.h"

#include <dlfcn.h>

// Opens a shared library with its undefined symbols resolved at once, so a missing one fails here
// with dlerror's reason in `error`.
void* OpenCoreLibrary(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : "unknown error";
    }
    return library;
}

void* CoreLibrarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}
