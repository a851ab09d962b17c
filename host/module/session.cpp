// Module loading for play and play again.
#include "module/session.h"

#include <unistd.h>

// Holds one game and starts it again from its load-time state. load and link both unload first and
// then record their source; link hands over to reload, which takes the linked branch when
// linked_.reset is set and otherwise loads again from path_. A seed goes in before getClient is
// called, and an unload leaves client_ null until a load succeeds.
bool GameSession::load(const std::string& path, std::optional<std::uint32_t> seed, std::string& error) {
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
    if (linked_.reset != nullptr) {
        // The reset comes first, so the seed and the client are both taken up in the restored
        // state.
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
    UnloadModule(module_);
    client_ = nullptr;
    // Each reload starts from the original path, even when the last one ran from a private copy.
    std::string loadFrom = path;
    if (ModuleStillLoaded(path)) {
        // The loader would hand back the old state: load a private copy instead.
        if (!copyPath_.empty()) {
            // The module is already unloaded here, and the file's name would be lost once
            // copyPath_ is overwritten.
            unlink(copyPath_.c_str());
        }
        copyPath_ = CopyModuleAside(path);
        if (copyPath_.empty()) {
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
