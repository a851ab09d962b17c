// The behaviour step, once a frame for the hero, the opponent and a falling
// stalactite: the shaman's throw cooldown, the gobbler's shield swap,
// knock-back, falling and impact, the thrown weapon, and what the opponent
// does: obstacles fly or roll past, fighters approach, dash, stand and attack.
//
// [SECTION] Timers
// [SECTION] Knock-back and falling
// [SECTION] Obstacles
// [SECTION] Fighters
// [SECTION] The step
#include <cstdint>

#include "actors/actors.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
const std::string kImpactStalactite = "Media\\Impact_Stalactite.wav";
const std::string kAttackBat = "Media\\Attack_Bat.wav";

constexpr const char* kWalkForward = "Walk Forward";
constexpr const char* kAttack = "Attack";

// The hero is never pushed back past the level's start.
constexpr float kHeroLeftBound = 180.0f;
// A knock-back dies away at this many px/s every second.
constexpr float kKnockbackDecay = 450.0f;
// A falling stalactite rests on the ground here.
constexpr float kLandingY = 331.0f;
constexpr float kFallGravity = 200.0f;
// Fighters wait while their weapon is still this near, and obstacles leave
// once this far behind the hero.
constexpr float kBehindHero = 150.0f;

// [SECTION] Timers -----------------------------------------------------------------------------
void CoolSpell(Actor& a, float dt) {
    if (a.spellCooldown > 0.0) {
        a.spellCooldown -= dt;
        if (a.spellCooldown < 0.0) {
            a.spellCooldown = 0.0;
        }
    }
}

// A shielded gobbler shifts its shield between low and high every 0.5 to 2.5 s.
void SwapShield(Actor& a, float dt) {
    const Kind kind = KindOf(a);
    if (!IsShieldedGobbler(kind)) {
        return;
    }
    a.shieldSwapTimer -= dt;
    if (a.shieldSwapTimer <= 0.0) {
        a.textureId = Texture(kind == Kind::GobblerShieldLow ? kTexGobblerShieldHigh : kTexGobblerShieldLow);
        a.shieldSwapTimer = (5 + Random() % 21) * 0.1;
    }
}

// [SECTION] Knock-back and falling --------------------------------------------------------------
void KnockBack(Actor& a, float dt) {
    if (a.knockbackSpeed == 0.0f) {
        return;
    }
    a.x += a.knockbackSpeed * dt;
    if (&a == &World().hero && a.x < kHeroLeftBound) {
        a.x = kHeroLeftBound;
    }
    const float decay = kKnockbackDecay * dt;
    if (a.knockbackSpeed > 0.0f) {
        a.knockbackSpeed -= decay;
        if (a.knockbackSpeed < 0.0f) {
            a.knockbackSpeed = 0.0f;
        }
    } else {
        a.knockbackSpeed += decay;
        if (a.knockbackSpeed > 0.0f) {
            a.knockbackSpeed = 0.0f;
        }
    }
}

// Whoever stands under a landing stalactite is crushed.
void Land(Actor& a) {
    GameWorld& w = World();
    const Actor& hero = w.hero;
    Actor& opp = w.opponent;
    a.y = kLandingY;
    a.fallSpeed = 0.0f;
    PlaySequenceNamed(a, "Impact");
    if (hero.x - 116.0f < a.x && a.x < hero.x + 494.0f) {
        HostPlaySound(kImpactStalactite);
    }
    if (hero.x + 14.0f <= a.x && a.x <= hero.x + 71.0f && hero.y > 370.0f) {
        ResolveHit(kHeightMedium, w.hero, true);
    }
    // Malvek's body stands further into his picture than the others'.
    const bool boss = KindOf(opp) == Kind::Boss;
    const float from = boss ? opp.x + 84.0f : opp.x;
    const float to = boss ? opp.x + 122.0f : opp.x + 80.0f;
    if (from <= a.x && a.x <= to && opp.y > 370.0f) {
        ResolveHit(kHeightMedium, opp, true);
    }
}

void Fall(Actor& a, float dt) {
    if (a.fallSpeed == 0.0f) {
        return;
    }
    a.y += a.fallSpeed * dt;
    a.fallSpeed += kFallGravity * dt;
    if (a.y >= kLandingY) {
        Land(a);
    }
}

// Starts "Walk Forward" unless it, or one of the named sequences to keep, runs.
void KeepWalking(Actor& a, const char* keep) {
    const int slot = a.currentSequence;
    bool start = slot == -1;
    if (slot >= 0 && slot < kSequenceSlots && a.sequences[slot].name != nullptr) {
        const char* name = a.sequences[slot].name;
        start = !SameName(name, kWalkForward) && !(keep != nullptr && SameName(name, keep));
    }
    if (start) {
        PlaySequence(a, FindSequence(a, kWalkForward));
    }
}

// [SECTION] Obstacles ------------------------------------------------------------------------------
void StepObstacle(Actor& a, float dt) {
    GameWorld& w = World();
    const Actor& hero = w.hero;
    KeepWalking(a, nullptr);
    SetPosition(a, a.x - a.walkSpeed * dt, a.y);

    // A group of barrels touches the hero with its last barrel once the first has passed him.
    float tx = a.x;
    if (KindOf(a) == Kind::Barrel && a.x <= hero.x && a.copyCount > 0) {
        tx = a.copyCount == 1 ? a.x + static_cast<float>(a.copyGap1)
                              : a.x + static_cast<float>(a.copyGap1) + static_cast<float>(a.copyGap2);
    }
    // Each obstacle strikes once; a hero jumping high enough is passed unharmed.
    if (a.obstacleStruck == 0 && hero.x - 3.0f < tx && tx < hero.x + 88.0f &&
        hero.y >= a.y - static_cast<float>(a.obstacleHeight) + 10.0f) {
        if (KindOf(a) == Kind::Bloodbat) {
            HostPlaySound(kAttackBat);
        }
        ResolveHit(kHeightMedium, w.hero, false);
        a.obstacleStruck = 1;
    }
    if (!(tx < hero.x - kBehindHero)) {
        return;
    }
    float tx2 = tx;
    if (a.copyCount >= 1) {
        tx2 += static_cast<float>(a.copyGap1);
    }
    if (a.copyCount >= 2) {
        tx2 += static_cast<float>(a.copyGap2);
    }
    if (tx2 < hero.x - kBehindHero) {
        // Passed: it still counts, and the next one comes.
        AddPoints(a.points);
        ResetActor(a, -1);
        if (w.finalOpponentCalled == 0) {
            SpawnOpponent();
        }
    }
}

// [SECTION] Fighters --------------------------------------------------------------------------------
bool IsDasher(Kind kind) {
    return kind == Kind::Ghoul || kind == Kind::Snake || kind == Kind::Boss;
}

void SetWalkFrameDuration(Actor& a, double duration) {
    const std::int32_t slot = FindSequence(a, kWalkForward);
    if (slot >= 0) {
        a.sequences[slot].frameDuration = duration;
    }
}

// Tenths of a second a dash lasts: base + rand() mod spread.
struct DashLength {
    Kind kind;
    int base, spread;
};
constexpr DashLength kDashLengths[] = {{Kind::Boss, 4, 7}, {Kind::Snake, 6, 10}, {Kind::Ghoul, 2, 7}};

void StartDash(Actor& a, Kind kind) {
    SetWalkFrameDuration(a, 0.05);
    for (const DashLength& d : kDashLengths) {
        if (d.kind == kind) {
            a.dashTime = (d.base + Random() % d.spread) * 0.1;
        }
    }
    a.dashClock = 0.0;
    a.dashInterval = (2 + Random() % 11) * 0.1;
}

// Dashers rush in short bursts at five times their pace.
void RunDashes(Actor& a, Kind kind, float dt) {
    if (a.dashTime > 0.0) {
        a.dashTime -= dt;
        if (a.dashTime < 0.0) {
            a.dashTime = 0.0;
            SetWalkFrameDuration(a, 0.2);
        }
    } else {
        a.dashClock += dt;
        if (a.dashClock > a.dashInterval) {
            StartDash(a, kind);
        }
    }
    a.walkSpeed = a.dashTime > 0.0 ? 5.0f * a.baseWalkSpeed : a.baseWalkSpeed;
}

void Approach(Actor& a, Kind kind, float dt) {
    KeepWalking(a, kAttack);
    if (IsDasher(kind)) {
        RunDashes(a, kind, dt);
    }
    // The shaman stands still to cast; everyone else keeps coming, even mid-attack.
    float x = a.x;
    const int slot = a.currentSequence;
    const bool shamanHolds =
        kind == Kind::NoseGoblinShaman && (slot < 0 || slot >= kSequenceSlots || a.sequences[slot].name == nullptr ||
                                           SameName(a.sequences[slot].name, kAttack));
    if (!shamanHolds) {
        x -= a.walkSpeed * dt;
    }
    SetPosition(a, x, a.y);
}

bool Attacking(const Actor& a, Kind kind) {
    if (kind == Kind::Boss) {
        return CurrentSequenceIs(a, "Attack Low") || CurrentSequenceIs(a, "Attack Medium") ||
               CurrentSequenceIs(a, "Attack High");
    }
    return CurrentSequenceIs(a, kAttack);
}

// Malvek: medium half the time, low or high a quarter each.
const char* BossAttack() {
    if (Random() % 2 == 0) {
        return "Attack Medium";
    }
    return Random() % 2 == 0 ? "Attack Low" : "Attack High";
}

void StandAndAttack(Actor& a, Kind kind, float dt) {
    const Actor& hero = World().hero;
    if (Attacking(a, kind)) {
        return;
    }
    if (IsDasher(kind)) {
        SetWalkFrameDuration(a, 0.2);
        a.dashTime = 0.0;
        a.dashClock = 0.0;
        a.dashInterval = (2 + Random() % 5) * 0.1;
    }
    // One weapon at a time; the shaman's spell cooldown spaces his throws instead.
    const bool waitsForWeapon = kind == Kind::FireElf || kind == Kind::Skeleton || kind == Kind::NoseGoblin;
    if (waitsForWeapon && a.projectileX >= hero.x - kBehindHero) {
        return;
    }
    a.thinkDelay -= dt;
    if (a.thinkDelay > 0.0) {
        return;
    }
    RerollThinkDelay(a);
    PlaySequenceNamed(a, kind == Kind::Boss ? BossAttack() : kAttack);
}

void StepFighter(Actor& a, float dt) {
    const Kind kind = KindOf(a);
    const float d = a.x - World().hero.x;
    // Throwers stop at throwing distance.
    const bool inReach = d <= a.reach || (IsThrower(a) && InThrowRange(a));
    if (inReach) {
        StandAndAttack(a, kind, dt);
    } else {
        Approach(a, kind, dt);
    }
}
} // namespace

bool IsThrower(const Actor& a) {
    const Kind kind = KindOf(a);
    return kind == Kind::FireElf || kind == Kind::Skeleton || kind == Kind::NoseGoblin ||
           (kind == Kind::NoseGoblinShaman && a.spellCooldown <= 0.0);
}

// [SECTION] The step --------------------------------------------------------------------------------
void StepActor(Actor& a) {
    GameWorld& w = World();
    const float dt = static_cast<float>(w.FrameElapsed);
    CoolSpell(a, dt);
    SwapShield(a, dt);
    KnockBack(a, dt);
    Fall(a, dt);
    FlyProjectile(a);

    // Only the opponent decides what to do; while it is pushed back, dying, or
    // facing a beaten hero (obstacles fly on regardless), it does nothing.
    if (&a != &w.opponent || a.hitPoints <= 0 || a.knockbackSpeed != 0.0f) {
        return;
    }
    if (a.isObstacle != 0) {
        StepObstacle(a, dt);
    } else if (w.hero.hitPoints > 0) {
        StepFighter(a, dt);
    }
}
