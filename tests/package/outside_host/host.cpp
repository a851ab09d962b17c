// A host program written outside the Ravelmoor tree, as a host developer would
// write one: it finds the module through the installed package, loads it,
// initialises the game with a host that records what it is asked to do, plays
// a frame and checks the module drew something and loaded its textures.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include <ravelmoor/minigame.h>

namespace {
class RecordingHost : public IMiniGameHost {
public:
    void Reserved0() override {}
    int LoadTexture(const std::string& path, int, float, float, float, float, float, float, float, float, int,
                    int) override {
        paths.push_back(path);
        return static_cast<int>(paths.size());
    }
    bool GetFrameSize(int, float& w, float& h) override {
        w = h = 32.0f;
        return true;
    }
    void Reserved3() override {}
    void DrawSprite(int, float, float, int, float, std::uint32_t, float, float, float, float, float, float) override {
        ++sprites;
    }
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void SetClip(int, int, int, int) override {}
    void DrawText(const std::string& key, float, float, float, float, int, std::uint32_t) override {
        texts.push_back(key);
    }
    void PlaySound(const std::string&, float) override {}
    void PlayMusic(const std::string&, float) override {}
    void Reserved14() override {}
    void StopSound(const std::string&) override {}
    void EndGame(int) override {}

    std::vector<std::string> paths;
    std::vector<std::string> texts;
    int sprites = 0;
};
} // namespace

int main(int argc, char** argv) {
    const char* module = argc > 1 ? argv[1] : RAVELMOOR_MODULE;
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", module, dlerror());
        return 1;
    }
    auto get = reinterpret_cast<GetMiniGameClientFn>(dlsym(handle, RAVELMOOR_GET_CLIENT_SYMBOL));
    auto seed = reinterpret_cast<SetMiniGameSeedFn>(dlsym(handle, RAVELMOOR_SET_SEED_SYMBOL));
    if (get == nullptr || seed == nullptr) {
        std::fprintf(stderr, "%s lacks the exports\n", module);
        return 1;
    }
    seed(1);
    RecordingHost host;
    IMiniGameClient* game = get();
    game->Initialize(&host, 0, 0);
    game->Update(1.0 / 60.0);
    game->RenderFrame();
    std::printf("module %s: %zu textures, %d sprites, %zu texts in the first frame\n", module, host.paths.size(),
                host.sprites, host.texts.size());
    if (host.paths.size() != 41 || host.sprites == 0 || host.texts.empty()) {
        std::fprintf(stderr, "the first frame is not what a game draws\n");
        return 1;
    }
    return 0;
}
