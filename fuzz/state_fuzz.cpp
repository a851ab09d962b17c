// Feeds the fuzzer's bytes to LoadMiniGameState in a started game, twice: as
// they are, which mostly tries the header, and sealed with a header that fits
// (right size, magic, version and checksum), which tries every field. A
// refused state must leave the game as it was. An accepted one must meet the
// world invariants, save back to the same bytes, and play on for a few
// frames against the checking host with the invariants holding after each,
// into a game that can still be saved.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "checking_host.h"
#include "client/client.h"
#include "world_invariants.h"

namespace {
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

// Plays a few frames with keys and steps chosen by the state's own bytes.
void PlayOn(const std::uint8_t* data, std::size_t size) {
    static const std::uint32_t kKeys[] = {37, 39, 32, 65, 83, 68};
    IMiniGameClient* client = TheClient();
    for (int f = 0; f < 24; ++f) {
        const std::uint8_t b = size > 0 ? data[(static_cast<std::size_t>(f) * 131) % size] : 0;
        client->HandleKey((b & 1) != 0 ? 256 : 257, kKeys[(b >> 1) % 6]);
        client->Update((b & 0x80) != 0 ? 0.1 : 1.0 / 60.0);
        client->RenderFrame();
        CheckWorld("a frame after a load");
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
    PlayOn(data, size);
    if (SaveGameState(g_after.data(), g_after.size()) != g_after.size()) {
        Fail("an accepted state played on into one that cannot be saved");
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
