// Playing on from a loaded state, checking every frame.
#include "loaded_play.h"

#include <vector>

#include "client/client.h"
#include "world_invariants.h"

namespace {
constexpr std::uint32_t kKeys[] = {kKeyLeft, kKeyRight, kKeySpace, kKeyA, kKeyS, kKeyD};
// Frames between two saves that must succeed; the last frame is always saved.
constexpr int kSaveEvery = 10;
} // namespace

std::string PlayLoadedGame(CheckingHost& host, const std::uint8_t* pattern, std::size_t size, int frames) {
    static std::vector<std::uint8_t> saved;
    saved.resize(GameStateSize());
    host.ClearBroken();
    WorldInvariants invariants;
    IMiniGameClient* client = TheClient();
    for (int f = 0; f < frames; ++f) {
        const std::uint8_t b = size > 0 ? pattern[(static_cast<std::size_t>(f) * 131) % size] : 0;
        // Mostly forward, with every other key now and then.
        const std::uint32_t key = (b & 0x0E) == 0 ? kKeys[(b >> 4) % 6] : kKeyRight;
        client->HandleKey((b & 1) != 0 ? kMessageKeyDown : kMessageKeyUp, key);
        if ((b & 0x70) == 0x70) {
            client->HandleMouse(kMessageLeftPress, 0, b * 3, b * 2);
        }
        client->Update((b & 0x80) != 0 ? 0.1 : 1.0 / 60.0);
        client->RenderFrame();
        if (!host.broken().empty()) {
            return "frame " + std::to_string(f) + ": " + host.broken();
        }
        const std::string why = invariants.Check();
        if (!why.empty()) {
            return "frame " + std::to_string(f) + ": " + why;
        }
        const bool checkSave = f % kSaveEvery == kSaveEvery - 1 || f == frames - 1;
        if (checkSave && SaveGameState(saved.data(), saved.size()) != saved.size()) {
            return "frame " + std::to_string(f) + ": the game can no longer be saved";
        }
    }
    return {};
}
