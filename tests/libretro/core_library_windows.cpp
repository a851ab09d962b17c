// The core opened with LoadLibrary, as a Windows frontend opens its DLL.
#include "core_library.h"

#include <windows.h>

#include <cstring>

void* OpenCoreLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    }
    return reinterpret_cast<void*>(library);
}

void* CoreLibrarySymbol(void* library, const char* name) {
    const FARPROC function = GetProcAddress(static_cast<HMODULE>(library), name);
    // The frontend casts the address back to the function's own type.
    void* address = nullptr;
    static_assert(sizeof address == sizeof function);
    std::memcpy(&address, &function, sizeof address);
    return address;
}
