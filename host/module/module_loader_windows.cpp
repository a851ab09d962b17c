// LoadLibrary of the module, lookup of its exports, and the loader's hold on
// it, for Windows. Paths go to the system as the C run-time's narrow calls
// pass them, as for every other file of the player.
#include "module/module_loader.h"

#include <windows.h>

#include <cstring>
#include <system_error>

namespace {
// An export's address as the function type the boundary names.
template <typename F> F Export(HMODULE module, const char* name) {
    const FARPROC address = GetProcAddress(module, name);
    F function = nullptr;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return function;
}

std::string LastError() {
    return std::system_category().message(static_cast<int>(GetLastError()));
}
} // namespace

std::string DefaultModulePath() {
    // The module beside the running program.
    char buf[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    const std::string exe = n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
    const std::size_t slash = exe.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".\\ravelmoor.dll") : exe.substr(0, slash + 1) + "ravelmoor.dll";
}

bool LoadModule(const std::string& path, LoadedModule& module, std::string& error) {
    // A bare file name would make the loader search the system's folders too.
    const std::string where = path.find_first_of("/\\") == std::string::npos ? ".\\" + path : path;
    const HMODULE handle = LoadLibraryA(where.c_str());
    if (handle == nullptr) {
        error = "cannot load module " + path + ": " + LastError();
        return false;
    }
    auto get = Export<GetMiniGameClientFn>(handle, RAVELMOOR_GET_CLIENT_SYMBOL);
    if (get == nullptr) {
        error = "module " + path + " does not export " RAVELMOOR_GET_CLIENT_SYMBOL;
        FreeLibrary(handle);
        return false;
    }
    module.handle = reinterpret_cast<void*>(handle);
    module.getClient = get;
    module.setSeed = Export<SetMiniGameSeedFn>(handle, RAVELMOOR_SET_SEED_SYMBOL);
    module.saveState = Export<SaveMiniGameStateFn>(handle, RAVELMOOR_SAVE_STATE_SYMBOL);
    module.loadState = Export<LoadMiniGameStateFn>(handle, RAVELMOOR_LOAD_STATE_SYMBOL);
    if (module.saveState == nullptr || module.loadState == nullptr) {
        module.saveState = nullptr;
        module.loadState = nullptr;
    }
    return true;
}

void UnloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
        FreeLibrary(reinterpret_cast<HMODULE>(module.handle));
    }
    module = LoadedModule{};
}

bool ModuleStillLoaded(const std::string& path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full && GetModuleHandleA(full) != nullptr;
}

std::string CopyModuleAside(const std::string& path) {
    char dir[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof dir, dir);
    // A new, empty file under a name of its own, which the copy then fills.
    if (n == 0 || n > MAX_PATH || GetTempFileNameA(dir, "rvm", 0, name) == 0) {
        return {};
    }
    if (!CopyFileA(path.c_str(), name, FALSE)) {
        DeleteFileA(name);
        return {};
    }
    return name;
}
