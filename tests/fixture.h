// The fixture of every white-box test: a freshly loaded module with a
// recording host. `Bare()` gives a world whose textures are loaded but which
// has run no start-up; `Start()` runs the whole Initialize.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client.h"
#include "recording_host.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyModuleLoadDefaults();
        SeedRandom(12345);
    }
    void TearDown() override { ApplyModuleLoadDefaults(); }

    // Host attached and the 41 textures loaded, nothing else.
    void Bare() {
        InitializeHostPointer(&host);
        LoadTextureCatalogue(&host);
        host.clear();
    }
    // The whole start-up through the client, with a fixed seed.
    void Start(std::uint32_t seed = 1) {
        FixRandomSeed(seed);
        TheClient()->Initialize(&host, 0, 0);
    }
    void Frame(double dt) {
        TheClient()->Update(dt);
        TheClient()->RenderFrame();
    }
    TextureId Tex(TextureRow row) const { return World().textures[row]; }
    std::vector<HostCall> Calls(HostOp op) const { return host.callsOf(op); }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const HostCall& c : host.calls()) {
            if (c.op == HostOp::PlaySound) {
                out.push_back(c.text);
            }
        }
        return out;
    }
    std::string Dump() const { return DescribeCalls(host.calls()); }

    GameWorld& w = World();
    RecordingHost host;
};
