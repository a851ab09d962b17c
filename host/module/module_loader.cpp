// dlopen of the module, lookup of its exports, and the loader's hold on it.
#include "module/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

// An installed player finds the module at this path from its own folder
// (games/ beside lib/), so the installed tree can be moved anywhere.
static_assert(sizeof(RAVELMOOR_INSTALLED_MODULE) > 1, "the build names the installed module's place");

// The program's own folder comes from /proc/self/exe, not the working directory. A module beside
// the program wins; the installed one is taken only when the first is absent and the second
// exists. With neither there, the path beside the program is returned, so a later load error names
// that one.
std::string DefaultModulePath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return "./libravelmoor.so";
    }
    // readlink writes no terminator, so the length it returned sets the string's end.
    std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    const std::string beside = folder + "/libravelmoor.so";
    const std::string installed = folder + "/" + RAVELMOOR_INSTALLED_MODULE;
    if (access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0) {
        return installed;
    }
    return beside;
}

bool LoadModule(const std::string& path, LoadedModule& module, std::string& error) {
    // A bare file name would make dlopen search the library path instead.
    const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved symbol fail here instead of at a call during play; RTLD_LOCAL
    // keeps the module's symbols from serving libraries loaded later.
    void* handle = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = "cannot load module " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    auto get = reinterpret_cast<GetMiniGameClientFn>(dlsym(handle, RAVELMOOR_GET_CLIENT_SYMBOL));
    if (get == nullptr) {
        error = "module " + path + " does not export " RAVELMOOR_GET_CLIENT_SYMBOL;
        dlclose(handle);
        return false;
    }
    // `module` is first written here, after the required export was found, so a failed load leaves
    // it unchanged.
    module.handle = handle;
    module.getClient = get;
    module.setSeed = reinterpret_cast<SetMiniGameSeedFn>(dlsym(handle, RAVELMOOR_SET_SEED_SYMBOL));
    module.saveState = reinterpret_cast<SaveMiniGameStateFn>(dlsym(handle, RAVELMOOR_SAVE_STATE_SYMBOL));
    module.loadState = reinterpret_cast<LoadMiniGameStateFn>(dlsym(handle, RAVELMOOR_LOAD_STATE_SYMBOL));
    // One half of the pair is no use alone, so both are dropped and callers may test either.
    if (module.saveState == nullptr || module.loadState == nullptr) {
        module.saveState = nullptr;
        module.loadState = nullptr;
    }
    return true;
}

void UnloadModule(LoadedModule& module) {
    if (module.handle != nullptr) {
        dlclose(module.handle);
    }
    // The function pointers lead into the unloaded code, so they are cleared with the handle; a
    // second call then closes nothing.
    module = LoadedModule{};
}

bool ModuleStillLoaded(const std::string& path) {
    const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOLOAD gives a handle only if the module is already resident. That handle counts as one
    // more hold, hence the dlclose.
    void* h = dlopen(where.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) {
        dlclose(h);
        return true;
    }
    return false;
}

std::string CopyModuleAside(const std::string& path) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) {
        dir = ".";
    }
    const std::string pattern = (dir / "ravelmoor-module-XXXXXX.so").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps fills in the X's within the buffer, which must therefore be writable and
    // terminated; 3 is the length of ".so".
    const int fd = mkstemps(name.data(), 3);
    if (fd < 0) {
        return {};
    }
    close(fd);
    std::ifstream in(path, std::ios::binary);
    std::ofstream out(name.data(), std::ios::binary);
    out << in.rdbuf();
    // A source that did not open fails `in`; an empty one fails `out`, as inserting no characters
    // sets its failbit.
    if (!in.good() || !out) {
        unlink(name.data());
        return {};
    }
    return name.data();
}
