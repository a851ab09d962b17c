// The built module through the boundary header alone, as a host sees it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "module/module_loader.h"
#include "module/recording_host.h"

// Loads the built shared library as a host would and drives its client against a recording host,
// with the seed set before Initialize. The state test runs two copies of the library side by side
// and compares, as text, what they ask their hosts to do. Play produces that text: it sends the
// scripted keys of Press, advances and draws, and writes the host calls with a texture's path in
// place of its handle. Two runs from the same state should then give equal strings even when their
// hosts number the textures differently.
TEST(Module, HandsOutOneClientThatRunsFramesThroughTheBoundary) {
    LoadedModule module;
    std::string error;
    ASSERT_TRUE(LoadModule(RAVELMOOR_MODULE_PATH, module, error)) << error;
    ASSERT_NE(module.setSeed, nullptr);
    IMiniGameClient* first = module.getClient();
    IMiniGameClient* second = module.getClient();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    RecordingHost host;
    module.setSeed(3);
    EXPECT_TRUE(first->Initialize(&host, 0, 0));
    EXPECT_EQ(host.count(HostOp::LoadTexture), 41u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(first->Update(1.0 / 60));
        EXPECT_TRUE(first->RenderFrame());
    }
    EXPECT_TRUE(first->HandleKey(kMessageKeyDown, kKeyRight));
    EXPECT_TRUE(first->HandleMouse(kMessageMouseMove, 0, 10, 10));
    EXPECT_TRUE(first->QueryFlag());
    EXPECT_GT(host.count(HostOp::DrawSprite), 0u);
    UnloadModule(module);
}

TEST(Module, LoadFailureGivesAReason) {
    LoadedModule module;
    std::string error;
    EXPECT_FALSE(LoadModule("/nonexistent/libnothing.so", module, error));
    EXPECT_NE(error.find("cannot load module"), std::string::npos);
}

namespace {
struct StateExports {
    SaveMiniGameStateFn save = nullptr;
    LoadMiniGameStateFn load = nullptr;
};

// A pointer is null when the module does not export that symbol.
StateExports FindStateExports(const LoadedModule& m) {
    return {reinterpret_cast<SaveMiniGameStateFn>(dlsym(m.handle, RAVELMOOR_SAVE_STATE_SYMBOL)),
            reinterpret_cast<LoadMiniGameStateFn>(dlsym(m.handle, RAVELMOOR_LOAD_STATE_SYMBOL))};
}

// The same keys on the same frames: walk, strike at every height, jump.
void Press(IMiniGameClient* c, int f) {
    static const std::uint32_t kKeys[] = {kKeyA, kKeyS, kKeyD, kKeySpace};
    // The right key goes down on the first frame and is not released here, so it stays held.
    // Frames count from 0 in each Play, which gives both instances the same input.
    if (f == 0) {
        c->HandleKey(kMessageKeyDown, kKeyRight);
    }
    if (f % 15 == 0) {
        // Frame 45 gives index 3, the space key, and frame 60 starts over with A.
        const std::uint32_t key = kKeys[(f / 15) % 4];
        c->HandleKey(kMessageKeyDown, key);
        c->HandleKey(kMessageKeyUp, key);
    }
}

// Every call of `frames` frames as one text, textures named by their paths.
std::string Play(IMiniGameClient* c, RecordingHost& host, int frames) {
    std::string out;
    host.keepCalls = false;
    host.listener = [&](const HostCall& call) {
        // Works on a copy, since the call belongs to the host. The handle is zeroed once the path
        // is known: the same picture may be 1 in one host and 8 in the other.
        HostCall named = call;
        if (const RecordingHost::TextureInfo* t = host.textureInfo(call.texture)) {
            named.texture = 0;
            out += t->path;
        }
        out += CallToJson(named);
        out += '\n';
    };
    for (int f = 0; f < frames; ++f) {
        Press(c, f);
        c->Update(1.0 / 60);
        c->RenderFrame();
    }
    // The listener refers to out, a local, and must not outlive it.
    host.listener = nullptr;
    return out;
}
} // namespace

TEST(Module, AStateGoesOnExactlyInASecondInstanceWhoseHostHandsOutOtherHandles) {
    LoadedModule first;
    LoadedModule second;
    std::string error;
    ASSERT_TRUE(LoadModule(RAVELMOOR_MODULE_PATH, first, error)) << error;
    // A copy under another name is a module of its own, with its own game.
    const std::string copy = testing::TempDir() + "ravelmoor-copy-" + std::to_string(getpid()) + ".so";
    std::filesystem::copy_file(RAVELMOOR_MODULE_PATH, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(LoadModule(copy, second, error)) << error;
    ASSERT_NE(first.handle, second.handle);
    const StateExports a = FindStateExports(first);
    const StateExports b = FindStateExports(second);
    ASSERT_NE(a.save, nullptr);
    ASSERT_NE(b.load, nullptr);

    // Nothing to save or load before Initialize.
    std::vector<std::uint8_t> state(64 * 1024);
    EXPECT_EQ(b.save(state.data(), state.size()), 0u);
    EXPECT_FALSE(b.load(state.data(), state.size()));

    RecordingHost hostA;
    first.setSeed(5);
    first.getClient()->Initialize(&hostA, 0, 0);
    Play(first.getClient(), hostA, 900);
    // A null buffer of size 0 asks for the size needed, which is then used for the real save.
    const std::size_t size = a.save(nullptr, 0);
    ASSERT_GT(size, 0u);
    state.resize(size);
    ASSERT_EQ(a.save(state.data(), state.size()), size);
    const std::string after = Play(first.getClient(), hostA, 600);

    RecordingHost hostB;
    // Seven extra textures shift the numbering in this host, so a state that carried raw handles
    // across would name the wrong pictures.
    for (int i = 0; i < 7; ++i) {
        hostB.LoadTexture("Other\\Picture.dds", 0, 8, 8, 0, 0, 0, 0, 1, 1, 1, 1);
    }
    // Another seed and 200 frames of play put this instance somewhere else, so the match below has
    // to come from the loaded state.
    second.setSeed(11);
    second.getClient()->Initialize(&hostB, 0, 0);
    Play(second.getClient(), hostB, 200);
    ASSERT_TRUE(b.load(state.data(), state.size()));
    EXPECT_EQ(Play(second.getClient(), hostB, 600), after);
    // And back in the first instance, from where its game has got to.
    ASSERT_TRUE(a.load(state.data(), state.size()));
    EXPECT_EQ(Play(first.getClient(), hostA, 600), after);

    UnloadModule(second);
    UnloadModule(first);
    std::filesystem::remove(copy);
}
