// The kind of each texture, the entry into the game-over mode and the white
// of a given opacity. The record itself is defined with the module load, in
// start-up, so that its defaults are applied after it is constructed.
#include <cmath>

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

namespace {
// The kinds by texture id, in a small open-addressed table built once the
// textures are loaded, so that telling a kind is one probe, not a scan. Where
// a host hands out one id for several textures the first row above wins.
struct KindSlot {
    TextureId id; // -1 = empty
    Kind kind;
};
constexpr std::uint32_t kKindSlots = 64;
KindSlot g_kindSlots[kKindSlots];

std::uint32_t KindHash(TextureId id) {
    return (static_cast<std::uint32_t>(id) * 2654435761u) >> 26;
}
} // namespace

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
}

Kind KindOf(TextureId texture) {
    if (texture == -1) {
        return Kind::None;
    }
    for (std::uint32_t i = KindHash(texture);; i = (i + 1) % kKindSlots) {
        const KindSlot& slot = g_kindSlots[i];
        if (slot.id == texture) {
            return slot.kind;
        }
        if (slot.id == -1) {
            return Kind::Other;
        }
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

bool IsGobblerFamily(Kind k) {
    return k == Kind::Gobbler || k == Kind::GobblerShieldLow || k == Kind::GobblerShieldHigh ||
           k == Kind::GobblerPirate;
}

bool IsShieldedGobbler(Kind k) {
    return k == Kind::GobblerShieldLow || k == Kind::GobblerShieldHigh;
}

namespace {
std::uint32_t OpacityWord(std::int64_t opacity) {
    if (opacity < 0) {
        opacity = 0;
    } else if (opacity > 255) {
        opacity = 255;
    }
    return (static_cast<std::uint32_t>(opacity) << 24) | 0x00FFFFFFu;
}
} // namespace

std::uint32_t WhiteWithOpacity(float alpha) {
    const float product = alpha * 255.0f;
    // A value outside 0..1 (a faulty host clock) draws clamped, never undefined.
    if (!(product > 0.0f)) {
        return OpacityWord(0);
    }
    return OpacityWord(product >= 255.0f ? 255 : static_cast<std::int64_t>(product));
}

std::uint32_t WhiteWithOpacity(double alpha) {
    const double product = alpha * 255.0;
    if (!(product > 0.0)) {
        return OpacityWord(0);
    }
    return OpacityWord(product >= 255.0 ? 255 : static_cast<std::int64_t>(product));
}
