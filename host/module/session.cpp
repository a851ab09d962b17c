// Module loading for play and play again.
#include "module/session.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {
// Whether the dynamic loader still holds `path` (a module that cannot be
// unloaded keeps its state, and loading it again would not reset it).
bool StillLoaded(const std::string& path) {
    const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOLOAD brings nothing in: it yields a handle only when the library is already resident.
    // That handle still raises the loader's reference count, so it must be closed again before
    // returning. A bare name gets "./" in front because dlopen would otherwise look for it on the
    // library search path.
    void* h = dlopen(where.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) {
        dlclose(h);
        return true;
    }
    return false;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && static_cast<bool>(out);
}
} // namespace

bool GameSession::load(const std::string& path, std::optional<std::uint32_t> seed, std::string& error) {
    // The old game goes first, and clearing the linked game makes a later reload() take the module
    // branch rather than call the old reset function.
    unload();
    linked_ = LinkedGame{};
    path_ = path.empty() ? DefaultModulePath() : path;
    seed_ = seed;
    if (access(path_.c_str(), R_OK) != 0) {
        error = "cannot load module " + path_ + ": no such file";
        return false;
    }
    if (!LoadModule(path_, module_, error)) {
        return false;
    }
    if (seed_) {
        if (module_.setSeed == nullptr) {
            error = "the module does not export " RAVELMOOR_SET_SEED_SYMBOL;
            UnloadModule(module_);
            return false;
        }
        // The seed is set before the client is fetched, an order that reload() keeps as well.
        module_.setSeed(*seed_);
    }
    client_ = module_.getClient();
    fresh_ = true;
    return true;
}

void GameSession::link(const LinkedGame& game, std::optional<std::uint32_t> seed) {
    unload();
    linked_ = game;
    seed_ = seed;
    std::string unused;
    reload(unused);
}

bool GameSession::reload(std::string& error) {
    // A linked game has no library to unload, so its reset function stands in for that. The null
    // handle marks a game that was not loaded from a file.
    if (linked_.reset != nullptr) {
        linked_.reset();
        module_ = LoadedModule{nullptr, linked_.getClient, linked_.setSeed, linked_.saveState, linked_.loadState};
        if (seed_) {
            module_.setSeed(*seed_);
        }
        client_ = module_.getClient();
        fresh_ = true;
        return true;
    }
    const std::string path = path_;
    // Unloading has to come before the StillLoaded check, or this session's own handle would make
    // the answer true every time.
    UnloadModule(module_);
    client_ = nullptr;
    std::string loadFrom = path;
    if (StillLoaded(path)) {
        // The loader would hand back the old state: load a private copy instead.
        if (!copyPath_.empty()) {
            unlink(copyPath_.c_str());
        }
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec) {
            dir = ".";
        }
        const std::string pattern = (dir / "ravelmoor-module-XXXXXX.so").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkstemps fills in the X's inside the buffer, so it needs a writable, null-terminated
        // array; 3 is the length of the ".so" that follows them.
        const int fd = mkstemps(name.data(), 3);
        if (fd < 0) {
            error = "cannot make a fresh copy of the module";
            return false;
        }
        close(fd);
        copyPath_ = name.data();
        if (!CopyFile(path, copyPath_)) {
            error = "cannot make a fresh copy of the module";
            return false;
        }
        loadFrom = copyPath_;
    }
    if (!LoadModule(loadFrom, module_, error)) {
        return false;
    }
    if (seed_ && module_.setSeed != nullptr) {
        module_.setSeed(*seed_);
    }
    client_ = module_.getClient();
    fresh_ = true;
    return true;
}

void GameSession::unload() {
    UnloadModule(module_);
    client_ = nullptr;
    if (!copyPath_.empty()) {
        unlink(copyPath_.c_str());
        copyPath_.clear();
    }
}
