// One loaded game: the module, its client, and starting it on a host. Playing
// again unloads the module and loads it afresh, so the new game begins from
// the module's own load-time state, not from the end of the last one. A game
// linked into the program itself (the frontend core) is put back into that
// state by its own function instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/module_loader.h"

// A game linked in: its exports, and what puts it back as freshly loaded.
struct LinkedGame {
    GetMiniGameClientFn getClient = nullptr;
    SetMiniGameSeedFn setSeed = nullptr;
    SaveMiniGameStateFn saveState = nullptr;
    LoadMiniGameStateFn loadState = nullptr;
    void (*reset)() = nullptr;
};

class GameSession {
public:
    GameSession() = default;
    ~GameSession() { unload(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Loads the module at `path` (empty: the one beside the program) and fixes
    // its seed if one is given. False with a one-line reason.
    bool load(const std::string& path, std::optional<std::uint32_t> seed, std::string& error);
    // The linked-in game, put back as freshly loaded, its seed fixed if one is given.
    void link(const LinkedGame& game, std::optional<std::uint32_t> seed);
    // Unloads and loads the same module again, with the same seed.
    bool reload(std::string& error);
    // The seed from the next reload on.
    void setSeed(std::optional<std::uint32_t> seed) { seed_ = seed; }
    void unload();

    IMiniGameClient* client() const { return client_; }
    // The module's savestate exports (null when it has none).
    SaveMiniGameStateFn saveState() const { return module_.saveState; }
    LoadMiniGameStateFn loadState() const { return module_.loadState; }
    // Whether the last load brought in a fresh copy of the module.
    bool fresh() const { return fresh_; }

private:
    LoadedModule module_;
    IMiniGameClient* client_ = nullptr;
    std::string path_;
    std::string copyPath_; // a private copy, when the system kept the module loaded
    std::optional<std::uint32_t> seed_;
    LinkedGame linked_;
    bool fresh_ = false;
};
