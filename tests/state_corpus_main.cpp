// Writes the savestate fuzz corpus: real states from whole games, one file
// each, under the folder named on the command line (fuzz/state_corpus). A
// scripted player goes through all four levels and back, and a careless one
// loses; states are taken along the way, mid-jump, mid-fight and mid-fade
// among them. Run it again whenever the state format's version goes up.
#include <cstdio>
#include <string>
#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "scripted_player.h"

namespace {
bool Write(const std::string& folder, const std::string& name) {
    std::vector<std::uint8_t> state(GameStateSize());
    if (SaveGameState(state.data(), state.size()) != state.size()) {
        return false;
    }
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(state.data(), 1, state.size(), f) == state.size();
    return std::fclose(f) == 0 && ok;
}

std::string Name(const char* run, long frame) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_frame%06ld_level%d", run, frame, World().level);
    return buf;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    IMiniGameClient* client = TheClient();
    int written = 0;

    // Through the four levels and back to the first.
    ApplyModuleLoadDefaults();
    FixRandomSeed(2);
    RecordingHost host;
    host.keepCalls = false;
    client->Initialize(&host, 0, 0);
    ScriptedPlayer player(client);
    int switches = 0;
    int level = World().level;
    for (long f = 0; f < 60L * 60 * 30 && switches < 5; ++f) {
        player.Frame();
        client->Update(1.0 / 60.0);
        client->RenderFrame();
        if (World().level != level) {
            level = World().level;
            ++switches;
        }
        if (f % 1700 == 850 && Write(folder, Name("seed2", f))) {
            ++written;
        }
    }

    // Standing still until the game is over, and on past the hand-over.
    ApplyModuleLoadDefaults();
    FixRandomSeed(9);
    RecordingHost careless;
    careless.keepCalls = false;
    client->Initialize(&careless, 0, 0);
    for (long f = 0; f < 60L * 60 * 10 && !careless.lastEndGameScore(); ++f) {
        client->Update(1.0 / 60.0);
        client->RenderFrame();
        if (f % 900 == 450 && Write(folder, Name("seed9", f))) {
            ++written;
        }
    }
    for (int f = 0; f < 30; ++f) {
        client->Update(1.0 / 60.0);
        client->RenderFrame();
    }
    written += Write(folder, "seed9_over") ? 1 : 0;
    std::printf("%d states of %zu bytes in %s\n", written, GameStateSize(), folder.c_str());
    return written > 0 ? 0 : 1;
}
