// Who comes next and how each kind is set up: the roster of ordinary kinds
// per level, the final kind of each level, one description per kind (reach,
// speeds, hit points, points, masks, think delays, spark offset, spawn height,
// sequences with their strike frames) and the spawn that applies it.
//
// [SECTION] Frame lists
// [SECTION] Sequences of each kind
// [SECTION] Kind descriptions
// [SECTION] Roster
// [SECTION] Think delays and strike frames
// [SECTION] Spawning
#include <cstdint>
#include <initializer_list>

#include "actors/actors.h"
#include "levels/levels.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
// [SECTION] Frame lists ----------------------------------------------------------------------
// A frame list always holds eleven entries; unused ones are -1.
struct FrameList {
    std::int32_t f[kSequenceFrames];
};

constexpr FrameList Frames(std::initializer_list<std::int32_t> frames) {
    FrameList list{};
    int i = 0;
    for (const std::int32_t frame : frames) {
        list.f[i++] = frame;
    }
    for (; i < kSequenceFrames; ++i) {
        list.f[i] = -1;
    }
    return list;
}

// Frames first to last, in order.
constexpr FrameList Run(std::int32_t first, std::int32_t last) {
    FrameList list{};
    int i = 0;
    for (std::int32_t frame = first; frame <= last; ++frame) {
        list.f[i++] = frame;
    }
    for (; i < kSequenceFrames; ++i) {
        list.f[i] = -1;
    }
    return list;
}

// [SECTION] Sequences of each kind --------------------------------------------------------------
struct SequenceDesc {
    const char* name;
    double frameDuration;
    std::int32_t next; // slot started when it runs out; -1 stops
    std::int32_t interruptible;
    FrameList frames;
    std::int32_t hitFrame; // -1: no strike frame
    std::int32_t attackMask;
};

constexpr const char* kWalkForward = "Walk Forward";
constexpr const char* kAttack = "Attack";
constexpr const char* kDie = "Die";

// Walk in slot 0 (repeating), the attack in slot 1 (stops), "Die" last.
constexpr SequenceDesc Walk(double duration, FrameList frames) {
    return {kWalkForward, duration, 0, 1, frames, -1, 0};
}
constexpr SequenceDesc Strike(double duration, FrameList frames, std::int32_t hitFrame, std::int32_t mask) {
    return {kAttack, duration, -1, 1, frames, hitFrame, mask};
}
constexpr SequenceDesc Death(FrameList frames) {
    return {kDie, 0.12, -1, 0, frames, -1, 0};
}

constexpr SequenceDesc kGhoulSequences[] = {Walk(0.2, Run(0, 3)), Strike(0.15, Frames({4, 5, 6}), 1, kHeightMedium),
                                            Death(Run(8, 14))};
// The fire elf's strike frame looses an arrow; its mask is never used.
constexpr SequenceDesc kFireElfSequences[] = {Walk(0.2, Run(0, 3)), Strike(0.2, Run(4, 7), 0, 0), Death(Run(8, 11))};
constexpr SequenceDesc kGobblerSequences[] = {
    Walk(0.2, Run(0, 3)), Strike(0.15, Frames({4, 5, 6, 7, 4}), 1, kHeightMedium), Death(Run(8, 13))};
constexpr SequenceDesc kPirateSequences[] = {Walk(0.15, Run(0, 3)), Strike(0.1, Run(6, 10), 3, kHeightMedium),
                                             Death(Run(12, 17))};
constexpr SequenceDesc kSnakeSequences[] = {Walk(0.2, Run(0, 3)), Strike(0.2, Run(0, 3), 1, kHeightMedium),
                                            Death(Frames({0}))};
// Obstacles have no attack: they strike by flying or rolling into the hero.
constexpr SequenceDesc kBloodbatSequences[] = {Walk(0.15, Run(0, 3)), Death(Frames({0}))};
constexpr SequenceDesc kBarrelSequences[] = {Walk(0.2, Run(0, 3)), Death(Frames({0}))};
constexpr SequenceDesc kSkeletonSequences[] = {
    Walk(0.2, Run(0, 3)), Strike(0.15, Frames({4, 5, 6, 7, 4}), 2, kHeightMedium), Death(Run(8, 14))};
// The nose goblin and its shaman.
constexpr SequenceDesc kNoseGoblinSequences[] = {
    Walk(0.2, Run(0, 3)), Strike(0.15, Frames({4, 5, 6, 7, 4}), 1, kHeightMedium), Death(Run(8, 14))};

// Malvek: every sequence but "Die" falls back to "Idle".
constexpr SequenceDesc kBossSequences[] = {
    {"Idle", 0.2, 0, 1, Run(20, 23), -1, 0},
    {"Walk Forward", 0.15, 0, 1, Run(35, 39), -1, 0},
    {"Walk Backward", 0.15, 0, 1, Run(30, 34), -1, 0},
    {"Attack High", 0.12, 0, 0, Run(5, 8), 2, kHeightHigh},
    {"Attack Low", 0.12, 0, 0, Run(10, 13), 2, kHeightLow},
    {"Attack Medium", 0.12, 0, 0, Run(15, 18), 2, kHeightMedium},
    {"Die", 0.12, -1, 0, Frames({0, 1, 2, 3, 4, 9, 14, 19}), -1, 0},
};

// [SECTION] Kind descriptions ---------------------------------------------------------------------
struct KindDesc {
    Kind kind;
    float reach;
    float walkSpeed;
    float caveWalkSpeed; // on the skull cave level; 0 = as everywhere
    float baseWalkSpeed;
    std::int32_t hitPoints;
    std::int32_t points;
    std::int32_t vulnerableMask;
    bool thinks; // obstacles have no think delay
    double thinkDelayMin, thinkDelayMax;
    float sparkOffsetX, sparkOffsetY;
    float spawnY;
    std::int32_t obstacleHeight; // 0 = a fighter
    const SequenceDesc* sequences;
    int sequenceCount;
};

template <std::size_t N> constexpr int Count(const SequenceDesc (&)[N]) {
    return static_cast<int>(N);
}

// The think-delay limits are single-precision constants widened to double.
// clang-format off
constexpr KindDesc kKinds[] = {
    // kind                    reach  walk  cave  base  hp  pts  mask  thinks  think min, max          spark        y    obst  sequences
    {Kind::Ghoul,              130,   70,   0,    70,   4,  50,  7,    true,   double(0.01f), double(0.35f), 0,  0,   395, 0,  kGhoulSequences,      Count(kGhoulSequences)},
    {Kind::FireElf,            145,   60,   0,    0,    1,  12,  1,    true,   double(0.08f), 1.0,           32, -32, 395, 0,  kFireElfSequences,    Count(kFireElfSequences)},
    {Kind::Gobbler,            130,   60,   0,    0,    3,  8,   7,    true,   double(0.08f), double(0.9f),  64, -64, 395, 0,  kGobblerSequences,    Count(kGobblerSequences)},
    {Kind::GobblerShieldLow,   130,   60,   0,    0,    3,  15,  7,    true,   double(0.08f), double(0.9f),  64, -64, 395, 0,  kGobblerSequences,    Count(kGobblerSequences)},
    {Kind::GobblerShieldHigh,  130,   60,   0,    0,    3,  15,  7,    true,   double(0.08f), double(0.9f),  64, -64, 395, 0,  kGobblerSequences,    Count(kGobblerSequences)},
    {Kind::GobblerPirate,      120,   60,   0,    0,    5,  100, 7,    true,   double(0.15f), double(0.55f), 64, -64, 395, 0,  kPirateSequences,     Count(kPirateSequences)},
    {Kind::Snake,              150,   60,   0,    60,   3,  20,  3,    true,   double(0.05f), double(0.55f), 32, -32, 395, 0,  kSnakeSequences,      Count(kSnakeSequences)},
    // A bloodbat's height and mask are drawn together at the spawn.
    {Kind::Bloodbat,           0,     180,  300,  0,    1,  10,  0,    false,  0.0,           1.0,           32, -32, 390, 32, kBloodbatSequences,   Count(kBloodbatSequences)},
    {Kind::Barrel,             0,     140,  0,    0,    1,  5,   0,    false,  0.0,           1.0,           32, -32, 400, 52, kBarrelSequences,     Count(kBarrelSequences)},
    {Kind::Skeleton,           150,   60,   0,    60,   3,  60,  7,    true,   double(0.08f), double(0.5f),  0,  0,   395, 0,  kSkeletonSequences,   Count(kSkeletonSequences)},
    {Kind::NoseGoblin,         150,   110,  0,    110,  3,  20,  7,    true,   double(0.08f), double(0.5f),  0,  0,   395, 0,  kNoseGoblinSequences, Count(kNoseGoblinSequences)},
    {Kind::NoseGoblinShaman,   150,   190,  0,    190,  4,  150, 7,    true,   double(0.08f), double(0.4f),  0,  0,   395, 0,  kNoseGoblinSequences, Count(kNoseGoblinSequences)},
    {Kind::Boss,               70,    75,   0,    75,   100, 250, 7,   true,   double(0.08f), 0.25,          0,  0,   395, 0,  kBossSequences,       Count(kBossSequences)},
};
// clang-format on

const KindDesc* DescriptionOf(Kind kind) {
    for (const KindDesc& d : kKinds) {
        if (d.kind == kind) {
            return &d;
        }
    }
    return nullptr;
}

// A bloodbat flies at one of three heights and only a blow of that height reaches it.
struct BatHeight {
    float y;
    std::int32_t mask;
};
constexpr BatHeight kBatHeights[] = {{390.0f, kHeightLow}, {361.0f, kHeightMedium}, {308.0f, kHeightHigh}};

// [SECTION] Roster -----------------------------------------------------------------------------------
struct RosterEntry {
    std::int32_t code;
    std::int32_t levelMask; // bit 1 level 1, 2 level 2, 4 level 3, 8 level 4
};

// The ordinary kinds of each level, in table order; ends with code 0. The
// pirate and the shaman come only as final opponents.
constexpr RosterEntry OpponentRoster[] = {
    {6, 9},  // bloodbat
    {7, 3},  // barrel
    {3, 3},  // gobbler (with a low shield after the first level)
    {4, 0},  // gobbler pirate
    {2, 6},  // fire elf
    {5, 4},  // snake
    {9, 4},  // nose goblin
    {10, 0}, // nose goblin shaman
    {8, 8},  // skeleton
    {1, 8},  // ghoul
    {0, 0},
};
constexpr int kRosterMax = static_cast<int>(sizeof(OpponentRoster) / sizeof(OpponentRoster[0]));

// Roster codes 1 to 10; code 3 is looked up by level.
constexpr TextureRow kRosterTextures[] = {
    kTexGhoul,    kTexFireElf, kTexGobbler,  kTexGobblerPirate, kTexSnake,
    kTexBloodbat, kTexBarrel,  kTexSkeleton, kTexNoseGoblin,    kTexNoseGoblinShaman,
};

std::int32_t LevelBit(std::int32_t level) {
    switch (level) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return 8;
    }
}

TextureId FinalKindTexture(std::int32_t level) {
    switch (level) {
    case 1:
    case 2:
        return Texture(kTexGobblerPirate);
    case 3:
        return Texture(kTexNoseGoblinShaman);
    default:
        return Texture(kTexMalvek);
    }
}

// One of the level's ordinary kinds, each as likely; -1 when there is none.
TextureId DrawOrdinaryKind(std::int32_t level) {
    const std::int32_t bit = LevelBit(level);
    std::int32_t codes[kRosterMax];
    int count = 0;
    for (const RosterEntry& e : OpponentRoster) {
        if (e.code == 0) {
            break;
        }
        if ((e.levelMask & bit) != 0) {
            codes[count++] = e.code;
        }
    }
    if (count == 0) {
        return -1;
    }
    return TextureForRosterCode(codes[Random() % count]);
}

// [SECTION] Think delays and strike frames ---------------------------------------------------------
void DefineKindSequences(Actor& a, const SequenceDesc* sequences, int count) {
    for (int i = 0; i < count; ++i) {
        const SequenceDesc& s = sequences[i];
        DefineSequenceFrames(a, s.name, s.frameDuration, s.next, s.interruptible, s.frames.f);
    }
    for (int i = 0; i < count; ++i) {
        const SequenceDesc& s = sequences[i];
        if (s.hitFrame >= 0) {
            SetHitFrame(FindSequence(a, s.name), a, s.hitFrame, s.attackMask);
        }
    }
}
} // namespace

TextureId TextureForRosterCode(std::int32_t code) {
    if (code < 1 || code > 10) {
        return -1;
    }
    if (code == 3 && World().level != 1) {
        return Texture(kTexGobblerShieldLow);
    }
    return Texture(kRosterTextures[code - 1]);
}

void SetThinkDelayRange(double min, double max) {
    Actor& a = World().opponent;
    a.thinkDelayMin = min;
    a.thinkDelayMax = max;
    a.thinkDelay = min + (Random() % 101) * 0.01 * (max - min);
}

void RerollThinkDelay(Actor& a) {
    a.thinkDelay = a.thinkDelayMin + (Random() % 101) * 0.01 * (a.thinkDelayMax - a.thinkDelayMin);
}

void SetHitFrame(std::int32_t slot, Actor& a, std::int32_t hitFrame, std::int32_t mask) {
    if (slot < 0 || slot >= kSequenceSlots) {
        return;
    }
    AnimationSequence& s = a.sequences[slot];
    s.hasHitFrame = 1;
    s.hitFrame = hitFrame;
    s.attackMask = mask;
}

void DefineBossSequences(Actor& a) {
    DefineKindSequences(a, kBossSequences, Count(kBossSequences));
}

// [SECTION] Spawning -----------------------------------------------------------------------------------
namespace {
// Places the opponent and returns the heights that can reach it: a
// bloodbat's come with its height, from the same draw.
std::int32_t PlaceOpponent(GameWorld& w, const KindDesc& d) {
    Actor& opp = w.opponent;
    if (d.kind == Kind::Boss) {
        // Malvek waits at the cave's end. When the final opponent is called by
        // the count alone, before the hero has marked the end, the end is
        // marked from where he stands, as his walk would have done.
        if (w.caveEndX == 0.0f) {
            SetCaveEndMark(w.hero.x);
        }
        SetPosition(opp, w.caveEndX - 225.0f, 395.0f);
        return d.vulnerableMask;
    }
    const float x = w.hero.x + 675.0f + static_cast<float>(Random() % 326);
    if (d.kind == Kind::Bloodbat) {
        const BatHeight& h = kBatHeights[Random() % 3];
        SetPosition(opp, x, h.y);
        return h.mask;
    }
    SetPosition(opp, x, d.spawnY);
    return d.vulnerableMask;
}

void SetUpKind(GameWorld& w, const KindDesc& d) {
    Actor& opp = w.opponent;
    opp.reach = d.reach;
    const bool cave = LevelBit(w.level) == 8;
    opp.walkSpeed = cave && d.caveWalkSpeed != 0.0f ? d.caveWalkSpeed : d.walkSpeed;
    opp.baseWalkSpeed = d.baseWalkSpeed;
    DefineKindSequences(opp, d.sequences, d.sequenceCount);
    opp.points = d.points;
    opp.hitPoints = d.hitPoints;
    opp.maxHitPoints = d.hitPoints;
    if (d.obstacleHeight != 0) {
        opp.obstacleHeight = d.obstacleHeight;
    }
    PlaySequenceNamed(opp, kWalkForward);
    if (d.thinks) {
        SetThinkDelayRange(d.thinkDelayMin, d.thinkDelayMax);
    }
    opp.vulnerableMask = PlaceOpponent(w, d);
    opp.sparkOffsetX = d.sparkOffsetX;
    opp.sparkOffsetY = d.sparkOffsetY;
    if (d.obstacleHeight != 0) {
        opp.isObstacle = 1;
    }
}
} // namespace

bool SpawnOpponent() {
    GameWorld& w = World();
    if (w.nextLevel != 0) {
        return false;
    }
    if (w.endReached != 0 || w.opponentsThisLevel >= 16) {
        w.finalOpponentCalled = 1;
    }
    if (w.opponentsThisLevel < INT32_MAX) {
        w.opponentsThisLevel += 1;
    }
    TextureId texture;
    if (w.finalOpponentCalled != 0) {
        texture = FinalKindTexture(w.level);
    } else {
        texture = DrawOrdinaryKind(w.level);
        if (texture == -1) {
            return false;
        }
    }
    ResetActor(w.opponent, texture);
    const KindDesc* d = DescriptionOf(KindOf(texture));
    if (d != nullptr) {
        SetUpKind(w, *d);
    }
    return true;
}
