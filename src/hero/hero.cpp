// The hero: his set-up with eight sequences and three attacks, the keyboard,
// and the update slot, which stores the frame step, keeps the play clock,
// walks him, and watches the level's end zone, end marks and the boss.
//
// [SECTION] Set-up
// [SECTION] Keyboard
// [SECTION] Update slot
#include "hero/hero.h"

#include <cmath>

#include "actors/actors.h"
#include "levels/levels.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
const std::string kJumpAlias = "Jump_Tobrin";
const std::string kSpawnMalvek = "Media\\Spawn_Malvek.wav";

// Slots of the hero's sequences, in the order they are defined.
enum HeroSlot : std::int32_t {
    kIdle = 0,
    kWalkForward = 1,
    kWalkBackward = 2,
    kAttackHigh = 3,
    kAttackLow = 4,
    kAttackMedium = 5,
};

constexpr float kLeftBound = 180.0f;
constexpr float kWalkSpeed = 130.0f; // px/s
constexpr float kEndZoneX = 5000.0f;

struct HeroSequence {
    const char* name;
    double frameDuration;
    std::int32_t next;
    std::int32_t interruptible;
    std::int32_t frames[kSequenceFrames];
};

// clang-format off
constexpr HeroSequence kHeroSequences[] = {
    {"Idle",          0.2,  0,  1, {20, 21, 22, 23, -1, -1, -1, -1, -1, -1, -1}},
    {"Walk Forward",  0.15, 1,  1, {35, 36, 37, 38, 39, -1, -1, -1, -1, -1, -1}},
    {"Walk Backward", 0.15, 2,  1, {30, 31, 32, 33, 34, -1, -1, -1, -1, -1, -1}},
    {"Attack High",   0.12, 0,  0, {5, 6, 7, 8, -1, -1, -1, -1, -1, -1, -1}},
    {"Attack Low",    0.12, 0,  0, {10, 11, 12, 13, -1, -1, -1, -1, -1, -1, -1}},
    {"Attack Medium", 0.12, 0,  0, {15, 16, 17, 18, -1, -1, -1, -1, -1, -1, -1}},
    {"Die",           0.12, -1, 0, {0, 1, 2, 3, 4, 9, 14, 19, -1, -1, -1}},
    {"Stunned",       0.15, 0,  0, {30, 31, 32, 33, -1, -1, -1, -1, -1, -1, -1}},
};
// clang-format on

// Each blow lands when the attack's third frame ends.
struct HeroAttack {
    const char* name;
    std::int32_t hitFrame;
    std::int32_t mask;
};
constexpr HeroAttack kHeroAttacks[] = {
    {"Attack High", 2, kHeightHigh},
    {"Attack Low", 2, kHeightLow},
    {"Attack Medium", 2, kHeightMedium},
};
} // namespace

// [SECTION] Set-up ---------------------------------------------------------------------------
void SetUpHero() {
    Actor& hero = World().hero;
    ResetActor(hero, Texture(kTexTobrin));
    SetPosition(hero, 180.0f, 395.0f);
    for (const HeroSequence& s : kHeroSequences) {
        DefineSequenceFrames(hero, s.name, s.frameDuration, s.next, s.interruptible, s.frames);
    }
    for (const HeroAttack& attack : kHeroAttacks) {
        const std::int32_t slot = FindSequence(hero, attack.name);
        if (slot >= 0 && slot < kSequenceSlots) {
            hero.sequences[slot].hasHitFrame = 1;
            hero.sequences[slot].hitFrame = attack.hitFrame;
            hero.sequences[slot].attackMask = attack.mask;
        }
    }
    hero.vulnerableMask |= kHeightAll;
    hero.maxHitPoints = 3;
    hero.hitPoints = 3;
    PlaySequenceNamed(hero, "Idle");
}

// [SECTION] Keyboard ---------------------------------------------------------------------------
bool HeroCanAct() {
    const Actor& hero = World().hero;
    const std::int32_t slot = hero.currentSequence;
    if (slot < 0 || slot >= kSequenceSlots) {
        return false;
    }
    return hero.sequences[slot].interruptible != 0;
}

namespace {
void Jump() {
    GameWorld& w = World();
    Actor& hero = w.hero;
    if (hero.jumping != 0 || w.heroFrozen != 0) {
        return;
    }
    hero.jumpBaseY = hero.y;
    hero.jumping = 1;
    hero.jumpAngle = 0.0;
    HostPlaySound(PickSound(kJumpAlias));
}

void Attack(std::int32_t slot) {
    if (HeroCanAct()) {
        PlaySequence(World().hero, slot);
    }
}

void PressKey(std::uint32_t key) {
    Actor& hero = World().hero;
    switch (key) {
    case kKeyLeft:
        // At the left bound he does not start walking back.
        hero.walkDirection = hero.x > kLeftBound ? -1 : 0;
        break;
    case kKeyRight:
        hero.walkDirection = 1;
        break;
    case kKeySpace:
        Jump();
        break;
    case kKeyA:
        Attack(kAttackHigh);
        break;
    case kKeyS:
        Attack(kAttackMedium);
        break;
    case kKeyD:
        Attack(kAttackLow);
        break;
    default:
        break;
    }
}

void ReleaseKey(std::uint32_t key) {
    Actor& hero = World().hero;
    if (key == kKeyLeft && hero.walkDirection == -1) {
        hero.walkDirection = 0;
    } else if (key == kKeyRight && hero.walkDirection == 1) {
        hero.walkDirection = 0;
    }
}
} // namespace

bool HandleKey(std::uint32_t message, std::uint32_t key) {
    if (World().hero.hitPoints <= 0) {
        return true; // a defeated hero takes no input
    }
    if (message == kMessageKeyDown) {
        PressKey(key);
    } else {
        ReleaseKey(key);
    }
    return true;
}

// [SECTION] Update slot ------------------------------------------------------------------------------
namespace {
// The frame step: at most 0.1 s, so an endless time is a 0.1 s step. A time
// that is not a number, or is negative, comes from a faulty host clock and
// counts as no time at all.
double FrameStep(double elapsed) {
    if (std::isnan(elapsed) || elapsed < 0.0) {
        return 0.0;
    }
    return elapsed > 0.1 ? 0.1 : elapsed;
}

bool OpponentBlocksWalk(const GameWorld& w) {
    const Actor& opp = w.opponent;
    const float d = opp.x - w.hero.x;
    const bool free = opp.textureId == -1 || opp.hitPoints <= 0 || opp.isObstacle != 0 || opp.reach < d;
    return !free;
}

// The end zone: 5000 px walked, or more than fifteen opponents on the level.
void CheckEndZone(GameWorld& w, float x) {
    if (!(w.opponentsThisLevel >= 16 || x >= kEndZoneX) || w.endReached != 0) {
        return;
    }
    w.endReached = 1;
    if (w.level == 3 && w.beachEndX == 0.0f) {
        w.beachEndX = x + 1800.0f;
    } else if (w.level == 4 && w.caveEndX == 0.0f) {
        SetCaveEndMark(x);
    }
}

void Walk(GameWorld& w, float& px, float v) {
    Actor& hero = w.hero;
    switch (hero.walkDirection) {
    case -1:
        px -= v;
        if (px < kLeftBound) {
            px = kLeftBound;
        }
        if (hero.currentSequence != kWalkBackward && HeroCanAct()) {
            PlaySequence(hero, kWalkBackward);
        }
        break;
    case 1:
        if (OpponentBlocksWalk(w)) {
            return; // he stands in front of it, keeping his animation
        }
        px += v;
        CheckEndZone(w, px);
        if (hero.currentSequence != kWalkForward && HeroCanAct()) {
            PlaySequence(hero, kWalkForward);
        }
        break;
    case 0:
        if (hero.currentSequence == kWalkForward || hero.currentSequence == kWalkBackward) {
            PlaySequence(hero, kIdle);
        }
        break;
    default:
        break;
    }
}

// Level 4: the hero freezes for the rescue once the boss is gone, and the
// waiting figure becomes the fighting boss as he approaches it.
void CheckCaveEnd(GameWorld& w, float px) {
    if (w.finalOpponentCalled != 0 && w.opponent.textureId == -1 && px >= w.caveEndX - 340.0f) {
        w.heroFrozen = 1;
    }
    if (w.nextLevel == 0 && px > w.bossFigure.x - 150.0f && w.finalOpponentCalled != 0 && w.bossSpawned == 0) {
        w.bossSpawned = 1;
        SpawnOpponent();
        HostPlaySound(kSpawnMalvek);
        ResetActor(w.bossFigure, -1);
    }
}
} // namespace

bool UpdateHero(double elapsed) {
    GameWorld& w = World();
    const double e = FrameStep(elapsed);
    w.FrameElapsed = e;
    if (e <= 0.0001) {
        return true;
    }
    w.playTime += static_cast<float>(e);
    Actor& hero = w.hero;
    if (hero.hitPoints > 0 && !CurrentSequenceIs(hero, "Stunned")) {
        float px = hero.x;
        const float py = hero.y;
        const float v = static_cast<float>(e * kWalkSpeed);
        Walk(w, px, v);
        if (w.beachEndX != 0.0f && px >= w.beachEndX - 450.0f) {
            px = w.beachEndX - 450.0f;
        } else if (w.caveEndX != 0.0f && px >= w.caveEndX - 340.0f) {
            px = w.caveEndX - 340.0f;
        }
        if (w.caveEndX != 0.0f && KindOf(w.opponent) == Kind::Boss && px >= w.caveEndX - 350.0f) {
            w.bossEngaged = 1;
        }
        if (w.heroFrozen == 0) {
            SetPosition(hero, px, py);
        }
        if (w.level == 4) {
            CheckCaveEnd(w, px);
        }
    }
    w.PointerAtUpdate = PointerPosition{w.MousePointer.x, w.MousePointer.y};
    return true;
}
