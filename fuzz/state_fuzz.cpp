// Feeds the fuzzer's bytes to LoadMiniGameState in a started game, twice: as
// they are, which mostly tries the header, and sealed with a header that fits
// (right size, magic, version and checksum), which tries every field. A
// refused state must leave the game as it was. An accepted one must meet the
// world invariants, save back to the same bytes, and play on for 300 frames
// against the checking host with the invariants holding and the game
// saveable after each.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "checking_host.h"
#include "client/client.h"
#include "loaded_play.h"
#include "world_invariants.h"

namespace {
// As long as a crafted state must play safely.
constexpr int kFramesAfterLoad = 300;

CheckingHost g_host;
WorldInvariants g_invariants;
std::vector<std::uint8_t> g_before;
std::vector<std::uint8_t> g_after;
std::vector<std::uint8_t> g_sealed;

void Fail(const std::string& why) {
    CheckingHost::Fail(why);
}

void CheckWorld(const char* after) {
    const std::string why = g_invariants.Check();
    if (!why.empty()) {
        Fail(std::string("after ") + after + ": " + why);
    }
}

void SaveInto(std::vector<std::uint8_t>& out) {
    out.resize(GameStateSize());
    if (SaveGameState(out.data(), out.size()) != out.size()) {
        Fail("the game could not be saved");
    }
}

void PutWord(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void TryLoad(const std::uint8_t* data, std::size_t size) {
    SaveInto(g_before);
    if (!LoadGameState(data, size)) {
        SaveInto(g_after);
        if (g_after != g_before) {
            Fail("a refused state changed the game");
        }
        return;
    }
    g_invariants.Reset();
    CheckWorld("an accepted load");
    SaveInto(g_after);
    if (g_after.size() != size || std::memcmp(g_after.data(), data, size) != 0) {
        Fail("an accepted state did not save back to the same bytes");
    }
    const std::string why = PlayLoadedGame(g_host, data, size, kFramesAfterLoad);
    if (!why.empty()) {
        Fail("after an accepted load, " + why);
    }
}

void StartGame() {
    ApplyModuleLoadDefaults();
    FixRandomSeed(7);
    g_host.Reset();
    g_host.Open();
    TheClient()->Initialize(&g_host, 0, 0);
    g_invariants.Reset();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartGame();
    TryLoad(data, size);

    const std::size_t full = GameStateSize();
    g_sealed.assign(full, 0);
    std::memcpy(g_sealed.data(), data, size < full ? size : full);
    PutWord(g_sealed.data(), kStateMagic);
    PutWord(g_sealed.data() + kStateVersionOffset, kStateVersion);
    PutWord(g_sealed.data() + kStateSizeOffset, static_cast<std::uint32_t>(full));
    PutWord(g_sealed.data() + kStateChecksumOffset, StateChecksum(g_sealed.data(), full));
    StartGame();
    TryLoad(g_sealed.data(), full);
    return 0;
}
