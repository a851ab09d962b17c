// The kind of each texture and the entry into the game-over mode. The record
// itself is defined with the module load, in start-up, so that its defaults
// are applied after it is constructed.
#include "world/world.h"

namespace {
const std::string kGameOverSound = "Media/Game_Over.mp3";

// Which catalogue rows give an actor its kind; every rule switches on these.
struct KindRow {
    TextureRow row;
    Kind kind;
};
constexpr KindRow kKinds[] = {
    {kTexTobrin, Kind::Hero},
    {kTexMalvek, Kind::Boss},
    {kTexGhoul, Kind::Ghoul},
    {kTexFireElf, Kind::FireElf},
    {kTexGobbler, Kind::Gobbler},
    {kTexGobblerShieldLow, Kind::GobblerShieldLow},
    {kTexGobblerShieldHigh, Kind::GobblerShieldHigh},
    {kTexGobblerPirate, Kind::GobblerPirate},
    {kTexSnake, Kind::Snake},
    {kTexBloodbat, Kind::Bloodbat},
    {kTexBarrel, Kind::Barrel},
    {kTexSkeleton, Kind::Skeleton},
    {kTexNoseGoblin, Kind::NoseGoblin},
    {kTexNoseGoblinShaman, Kind::NoseGoblinShaman},
    {kTexIsolene, Kind::Isolene},
    {kTexStalactite, Kind::Stalactite},
    {kTexHit, Kind::HitSpark},
    {kTexCritterDie, Kind::CritterSplat},
};

} // namespace

KindSlot g_kindSlots[kKindSlots];
KindsById g_kindsById;

void RebuildKindTable() {
    for (KindSlot& slot : g_kindSlots) {
        slot = KindSlot{-1, Kind::None};
    }
    for (const KindRow& k : kKinds) {
        const TextureId id = g_gameWorld.textures[k.row];
        if (id == -1) {
            continue;
        }
        std::uint32_t i = KindHash(id);
        while (g_kindSlots[i].id != -1 && g_kindSlots[i].id != id) {
            i = (i + 1) % kKindSlots;
        }
        if (g_kindSlots[i].id == -1) {
            g_kindSlots[i] = KindSlot{id, k.kind};
        }
    }
    // The array starts at the lowest id of all the textures (the pointer's
    // and the scenery's included), so a kind lookup of any of them is direct.
    TextureId first = 0;
    bool any = false;
    for (const TextureId id : g_gameWorld.textures) {
        if (id != -1 && (!any || id < first)) {
            first = id;
            any = true;
        }
    }
    g_kindsById.first = first;
    for (std::uint32_t i = 0; i < kKindsByIdCount; ++i) {
        const auto id = static_cast<TextureId>(static_cast<std::uint32_t>(first) + i);
        g_kindsById.kind[i] = ProbeKind(id);
    }
}

void EnterGameOver() {
    GameWorld& w = World();
    if (w.GameMode == kGameOver) {
        return;
    }
    w.GameOverCountdown = 2.0;
    HostStopSound(*w.musicPath);
    HostPlaySound(kGameOverSound);
    w.GameMode = kGameOver;
}
