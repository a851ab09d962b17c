// What an attack's hit frame does: the strike sound by kind, then the throw
// or the blow; the end of a defeated opponent's last sequence; and the two
// range tests the blows and the throwers use. The actor step reaches these
// rules through the two hooks it declares.
//
// [SECTION] Strike sounds
// [SECTION] Actor hooks
// [SECTION] Ranges
#include "actors/actors.h"
#include "opponents/opponents.h"
#include "world/world.h"

// [SECTION] Strike sounds -----------------------------------------------------------------
namespace {
const std::string kAttackSkeleton = "Media\\Attack_Skeleton.wav";
const std::string kAttackNoseGoblin = "Media\\Attack_Nose_Goblin.wav";
const std::string kAttackArcher = "Media\\Attack_Archer.wav";
const std::string kAttackGobblerSword = "Media\\Attack_Gobbler_Sword.wav";
const std::string kAttackGobblerSwing = "Media\\Attack_Gobbler_Swing.wav";
const std::string kAttackSnake = "Media\\Attack_Snake.wav";
const std::string kAttackGhoul = "Media\\Attack_Ghoul.wav";

struct StrikeSound {
    Kind kind;
    const std::string* sound;
};

// Heard when an attack's hit frame ends.
const StrikeSound kStrikeSounds[] = {
    {Kind::Skeleton, &kAttackSkeleton},
    {Kind::NoseGoblin, &kAttackNoseGoblin},
    {Kind::NoseGoblinShaman, &kAttackNoseGoblin},
    {Kind::FireElf, &kAttackArcher},
    {Kind::GobblerPirate, &kAttackGobblerSword},
    {Kind::Gobbler, &kAttackGobblerSwing},
    {Kind::GobblerShieldLow, &kAttackGobblerSwing},
    {Kind::GobblerShieldHigh, &kAttackGobblerSwing},
    {Kind::Snake, &kAttackSnake},
    {Kind::Ghoul, &kAttackGhoul},
};

void PlayStrikeSound(Kind kind) {
    for (const StrikeSound& row : kStrikeSounds) {
        if (row.kind == kind) {
            HostPlaySound(*row.sound);
            return;
        }
    }
}

void LandBlow(Actor& a) {
    GameWorld& w = World();
    if (!InStrikeRange(a)) {
        return;
    }
    if (&a == &w.hero) {
        const std::int32_t mask = a.sequences[a.currentSequence].attackMask;
        if (w.opponent.textureId != -1 && w.opponent.hitPoints > 0 && (mask & w.opponent.vulnerableMask) != 0) {
            ResolveHit(mask, w.opponent, false);
        }
    } else if (w.hero.hitPoints > 0) {
        // An opponent's melee blow always arrives at medium height.
        ResolveHit(kHeightMedium, w.hero, false);
    }
}
} // namespace

// [SECTION] Actor hooks -------------------------------------------------------------------
void ActorHitFrame(Actor& a) {
    PlayStrikeSound(KindOf(a));
    if (IsThrower(a)) {
        LaunchProjectile(a);
        return;
    }
    LandBlow(a);
}

void ActorSequenceDone(Actor& a) {
    if (&a != &World().hero && a.hitPoints <= 0) {
        FinishOpponent();
    }
}

// [SECTION] Ranges ------------------------------------------------------------------------
bool InStrikeRange(const Actor& attacker) {
    const GameWorld& w = World();
    const Actor& opp = w.opponent;
    if (opp.textureId == -1) {
        return false;
    }
    if (&attacker == &w.hero && opp.isObstacle != 0) {
        return w.hero.x + 80.0f < opp.x && opp.x < w.hero.x + 165.0f;
    }
    return opp.x - w.hero.x <= opp.reach;
}

bool InThrowRange(const Actor& a) {
    const GameWorld& w = World();
    if (&a == &w.hero) {
        return true;
    }
    return a.x - w.hero.x <= 450.0f;
}
