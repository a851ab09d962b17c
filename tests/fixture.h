// The fixture of every white-box test: a freshly loaded module with a
// recording host. `Bare()` gives a world whose textures are loaded but which
// has run no start-up; `Start()` runs the whole Initialize.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/actors.h"
#include "client/client.h"
#include "module/recording_host.h"
#include "opponents/opponents.h"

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
    // The opponent of the kind, set up as a spawn does (seeds are tried until
    // the roster draws it), `ahead` px before the hero.
    Actor& SpawnKind(Kind kind, float ahead) {
        ResetActor(w.opponent, -1);
        struct Where {
            Kind kind;
            std::int32_t level;
            bool final;
        };
        constexpr Where wheres[] = {{Kind::Ghoul, 4, false},           {Kind::FireElf, 2, false},
                                    {Kind::Gobbler, 1, false},         {Kind::GobblerShieldLow, 2, false},
                                    {Kind::GobblerPirate, 1, true},    {Kind::Snake, 3, false},
                                    {Kind::Bloodbat, 1, false},        {Kind::Barrel, 1, false},
                                    {Kind::Skeleton, 4, false},        {Kind::NoseGoblin, 3, false},
                                    {Kind::NoseGoblinShaman, 3, true}, {Kind::Boss, 4, true}};
        for (const Where& where : wheres) {
            if (where.kind != kind) {
                continue;
            }
            w.caveEndX = 6000.0f;
            for (std::uint32_t seed = 1; seed < 2000 && KindOf(w.opponent) != kind; ++seed) {
                SeedRandom(seed);
                w.level = where.level;
                w.opponentsThisLevel = 0;
                w.finalOpponentCalled = where.final ? 1 : 0;
                SpawnOpponent();
            }
        }
        EXPECT_EQ(KindOf(w.opponent), kind);
        w.finalOpponentCalled = 0;
        w.caveEndX = 0.0f;
        SetPosition(w.opponent, w.hero.x + ahead, w.opponent.y);
        host.clear();
        return w.opponent;
    }

    GameWorld& w = World();
    RecordingHost host;
};
