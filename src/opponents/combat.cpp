// Every blow ends here: shields and the pirate's parry, lost hit points and
// hearts, the rising heart and the hit spark, crushing, deaths, hurt sounds
// and the pushes that follow; the defeat of an opponent with its points and
// body; and the two effect actors, the hit spark and the critter splat.
//
// [SECTION] Tables
// [SECTION] Blows
// [SECTION] Defeat and score
// [SECTION] Effects
#include <cstdint>

#include "actors/actors.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
// [SECTION] Tables ----------------------------------------------------------------------------
const std::string kDieBat = "Media\\Die_Bat.wav";
const std::string kHitTobrin = "Media\\Receive_Hit_Tobrin.wav";
const std::string kHitMalvek = "Media\\Receive_Hit_Malvek.wav";
const std::string kHitArcher = "Media\\Receive_Hit_Archer.wav";
const std::string kHitGhoul = "Media\\Receive_Hit_Ghoul.wav";
const std::string kHitNoseGoblin = "Media\\Receive_Hit_NoseGoblin.wav";
const std::string kHitShaman = "Media\\Receive_Hit_Shaman.wav";
const std::string kHitSkeleton = "Media\\Receive_Hit_Skeleton.wav";
const std::string kHitSnake = "Media\\Receive_Hit_Snake.wav";
const std::string kHitGobbler = "Media\\Receive_Hit_Gobbler.wav";
const std::string kHitGobblerBlocked = "Media\\Receive_Hit_Gobbler_Blocked.wav";

constexpr const char* kStunned = "Stunned";
constexpr const char* kAnimate = "Animate";
constexpr const char* kIdle = "Idle";

// The shields: the one height that gets past each.
struct Shield {
    Kind kind;
    std::int32_t opening;
};
constexpr Shield kShields[] = {{Kind::GobblerShieldLow, kHeightHigh}, {Kind::GobblerShieldHigh, kHeightLow}};

// Where the heart rises from a wounded figure, as (x + dx, y - dy).
struct HeartOffset {
    Kind kind;
    float dx, dy;
};
constexpr HeartOffset kHeartOffsets[] = {
    {Kind::Hero, 72, 70},
    {Kind::Gobbler, 72, 70},
    {Kind::GobblerShieldLow, 72, 70},
    {Kind::GobblerShieldHigh, 72, 70},
    {Kind::NoseGoblin, 66, 76},
    {Kind::NoseGoblinShaman, 66, 76},
    {Kind::GobblerPirate, 81, 75},
    {Kind::Snake, 32, 36},
    {Kind::FireElf, 33, 38},
    {Kind::Skeleton, 65, 64},
    {Kind::Ghoul, 64, 67},
    {Kind::Boss, 129, 74},
};

// What a figure that lives on cries out; the gobblers sound different when
// their shield or blade took the blow.
struct HurtSound {
    Kind kind;
    const std::string* hurt;
    const std::string* blocked;
};
const HurtSound kHurtSounds[] = {
    {Kind::Hero, &kHitTobrin, &kHitTobrin},
    {Kind::Boss, &kHitMalvek, &kHitMalvek},
    {Kind::FireElf, &kHitArcher, &kHitArcher},
    {Kind::Ghoul, &kHitGhoul, &kHitGhoul},
    {Kind::NoseGoblin, &kHitNoseGoblin, &kHitNoseGoblin},
    {Kind::NoseGoblinShaman, &kHitShaman, &kHitShaman},
    {Kind::Skeleton, &kHitSkeleton, &kHitSkeleton},
    {Kind::Snake, &kHitSnake, &kHitSnake},
    {Kind::Gobbler, &kHitGobbler, &kHitGobblerBlocked},
    {Kind::GobblerShieldLow, &kHitGobbler, &kHitGobblerBlocked},
    {Kind::GobblerShieldHigh, &kHitGobbler, &kHitGobblerBlocked},
    {Kind::GobblerPirate, &kHitGobbler, &kHitGobblerBlocked},
};

// [SECTION] Blows -----------------------------------------------------------------------------
// Whether the blow is turned aside: by a shield held at any other height, or,
// while the pirate is the opponent, by his blade whenever he is not in the
// middle of his own attack.
bool Blocked(std::int32_t height, const Actor& target) {
    const Kind kind = KindOf(target);
    for (const Shield& s : kShields) {
        if (s.kind == kind) {
            return height != s.opening;
        }
    }
    const Actor& opp = World().opponent;
    if (KindOf(opp) == Kind::GobblerPirate) {
        const int slot = target.currentSequence;
        const bool targetActs = slot >= 0 && slot < kSequenceSlots && target.sequences[slot].name != nullptr;
        return !(targetActs && CurrentSequenceIs(opp, "Attack"));
    }
    return false;
}

void RaiseHeart(const Actor& target) {
    const Kind kind = KindOf(target);
    for (const HeartOffset& h : kHeartOffsets) {
        if (h.kind == kind) {
            AddRemains(target.x + h.dx, target.y - h.dy, Texture(kTexHeart), 0, false, true);
            return;
        }
    }
}

void FlashSpark(const Actor& target) {
    if (target.sparkOffsetX == 0.0f) {
        return;
    }
    Actor& spark = World().hitSpark;
    SetPosition(spark, target.x + target.sparkOffsetX, target.y + target.sparkOffsetY);
    PlaySequenceNamed(spark, kAnimate);
}

void CryOut(const Actor& target, bool blocked) {
    const Kind kind = KindOf(target);
    for (const HurtSound& s : kHurtSounds) {
        if (s.kind == kind) {
            HostPlaySound(blocked ? *s.blocked : *s.hurt);
            return;
        }
    }
}

void React(Actor& target, bool blocked, bool crushing) {
    GameWorld& w = World();
    Actor& hero = w.hero;
    if (&target == &hero) {
        if (crushing) {
            ShowCritterSplat(true);
        } else {
            hero.knockbackSpeed = -300.0f;
        }
        return;
    }
    PlaySequenceNamed(target, "Walk Forward");
    if (blocked) {
        // Both recoil from the shield.
        PlaySequenceNamed(hero, kStunned);
        target.knockbackSpeed = 50.0f;
        hero.knockbackSpeed = -50.0f;
        return;
    }
    const Kind kind = KindOf(target);
    target.knockbackSpeed = kind == Kind::NoseGoblin || kind == Kind::NoseGoblinShaman ? 450.0f : 300.0f;
}
} // namespace

std::int32_t ResolveHit(std::int32_t height, Actor& target, bool crushing) {
    GameWorld& w = World();
    const bool isHero = &target == &w.hero;
    if (target.hitPoints <= 0) {
        return 1;
    }
    if (isHero && w.heroFrozen != 0) {
        return 0;
    }
    const bool blocked = Blocked(height, target);
    if (!blocked) {
        target.hitPoints -= 1;
    }
    if (isHero) {
        RaiseHeart(target);
        PlaySequenceNamed(target, kStunned);
        w.heartRegainClock = 0.0;
    } else if (!blocked && !(KindOf(target) == Kind::Boss && !crushing)) {
        RaiseHeart(target);
    }
    FlashSpark(target);
    if (!isHero && crushing) {
        target.hitPoints = 0;
    }
    if (target.hitPoints <= 0) {
        if (KindOf(target) == Kind::Bloodbat) {
            HostPlaySound(kDieBat);
            FinishOpponent();
        } else {
            PlaySequenceNamed(target, "Die");
        }
        if (isHero && crushing) {
            ShowCritterSplat(true);
        }
        return 1;
    }
    CryOut(target, blocked);
    React(target, blocked, crushing);
    return 0;
}

// [SECTION] Defeat and score ---------------------------------------------------------------------
void AddPoints(std::int32_t points) {
    const std::int64_t sum = static_cast<std::int64_t>(GetScore()) + points;
    if (sum > INT32_MAX) {
        SetScore(INT32_MAX);
    } else if (sum < INT32_MIN) {
        SetScore(INT32_MIN);
    } else {
        SetScore(static_cast<std::int32_t>(sum));
    }
}

void FinishOpponent() {
    GameWorld& w = World();
    Actor& opp = w.opponent;
    AddPoints(opp.points);
    // The body fades where it fell; a bat's keeps drifting as it drops.
    AddRemains(opp.x, opp.y, opp.textureId, opp.currentFrame, false, false);
    ResetActor(opp, -1);
    if (w.hero.hitPoints > 0 && w.finalOpponentCalled == 0) {
        SpawnOpponent();
    }
}

// [SECTION] Effects ---------------------------------------------------------------------------------
void PlayCritterSplatAt(float x, float y) {
    Actor& splat = World().critterSplat;
    ResetActor(splat, Texture(kTexCritterDie));
    DefineSequence(splat, kIdle, 0.2, 0, 1, 0, 1, 2, 3);
    SetPosition(splat, x, y);
    PlaySequenceNamed(splat, kIdle);
}

void ShowCritterSplat(bool atHero) {
    const GameWorld& w = World();
    const Actor& at = atHero ? w.hero : w.opponent;
    PlayCritterSplatAt(at.x + 75.0f, at.y - 55.0f);
}

void SetUpHitSpark() {
    Actor& spark = World().hitSpark;
    ResetActor(spark, Texture(kTexHit));
    DefineSequence(spark, kAnimate, 0.08, -1, 0, 0, 1, 2, 3, 4, 5);
}
