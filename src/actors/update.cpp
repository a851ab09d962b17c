// The per-frame animation step (frame ends, hit frames with their strike
// sounds, throws and blows, the end rules, the jump arc), drawing relative to
// the hero, the two range tests and the launch of a thrown weapon.
//
// [SECTION] Strike sounds
// [SECTION] Update
// [SECTION] Ranges and throws
// [SECTION] Drawing
#include <cmath>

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

// The fire elf, the skeleton and the nose goblin always throw at their hit
// frame; the shaman only once its spell has cooled down.
bool ThrowsAtHitFrame(const Actor& a) {
    const Kind kind = KindOf(a);
    return kind == Kind::FireElf || kind == Kind::Skeleton || kind == Kind::NoseGoblin ||
           (kind == Kind::NoseGoblinShaman && a.spellCooldown <= 0.0);
}

// [SECTION] Update ---------------------------------------------------------------------------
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

void RunHitFrame(Actor& a) {
    PlayStrikeSound(KindOf(a));
    if (ThrowsAtHitFrame(a)) {
        LaunchProjectile(a);
        return;
    }
    LandBlow(a);
}

// The position has run past the last frame. Returns false when the actor was
// removed (no jump step follows).
bool EndSequence(Actor& a, const AnimationSequence& ended, std::int32_t endedSlot) {
    GameWorld& w = World();
    const Kind kind = KindOf(a);
    if (kind == Kind::CritterSplat || (kind == Kind::Stalactite && ended.nextSequence == -1)) {
        a.currentSequence = -1;
        a.frameTimer = 0.0;
        a.framePosition = 0;
        a.textureId = -1;
        return false;
    }
    if (&a == &w.hero && a.hitPoints <= 0) {
        EnterGameOver();
    }
    // Isolene holds the last frame of her smile for good.
    if (kind == Kind::Isolene) {
        if (endedSlot == 1) {
            a.framePosition = 3;
        }
    } else {
        a.framePosition = 0;
    }
    if (ended.nextSequence == -1) {
        if (kind != Kind::Isolene) {
            a.currentSequence = -1;
            a.frameTimer = 0.0;
            a.framePosition = 0;
        }
        if (&a != &w.hero && a.hitPoints <= 0) {
            FinishOpponent();
        }
    } else {
        PlaySequence(a, ended.nextSequence);
    }
    return true;
}

// Advances the animation by s seconds. Returns false when the actor was removed.
bool AdvanceFrames(Actor& a, float s) {
    if (a.currentSequence < 0 || a.currentSequence >= kSequenceSlots) {
        return true;
    }
    a.frameTimer += s;
    if (a.frameTimer < a.sequences[a.currentSequence].frameDuration) {
        return true;
    }
    const AnimationSequence& hitSeq = a.sequences[a.currentSequence];
    if (hitSeq.hasHitFrame != 0 && hitSeq.hitFrame == a.framePosition) {
        RunHitFrame(a);
    }
    // The blow may have started another sequence on this actor (a blocked blow
    // stuns the hero); the frame end applies to what is current now.
    const std::int32_t slot = a.currentSequence;
    if (slot < 0 || slot >= kSequenceSlots) {
        return true;
    }
    const AnimationSequence& s2 = a.sequences[slot];
    a.framePosition += 1;
    if (a.framePosition < SequenceLength(s2)) {
        a.currentFrame = s2.frames[a.framePosition];
        a.frameTimer -= s2.frameDuration;
        // A late frame is not caught up.
        if (a.frameTimer >= s2.frameDuration) {
            a.frameTimer = 0.0;
        }
        return true;
    }
    return EndSequence(a, s2, slot);
}

// One second from take-off to landing, up to 85 px above the base.
void StepJump(Actor& a, float s) {
    if (a.jumping == 0) {
        return;
    }
    a.jumpAngle += s * 180.0f;
    float y;
    if (a.jumpAngle >= 180.0) {
        a.jumping = 0;
        y = a.jumpBaseY;
    } else {
        const float rise = static_cast<float>(std::sin(a.jumpAngle * 3.14159265 / 180.0) * 85.0);
        y = a.jumpBaseY - rise;
    }
    SetPosition(a, a.x, y);
}
} // namespace

void UpdateActor(Actor& a) {
    const float s = static_cast<float>(World().FrameElapsed);
    if (!AdvanceFrames(a, s)) {
        return;
    }
    StepJump(a, s);
}

// [SECTION] Ranges and throws ------------------------------------------------------------------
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

void LaunchProjectile(Actor& a) {
    const Kind kind = KindOf(a);
    a.projectileX = a.x;
    a.projectileY = a.y - 35.0f;
    if (kind == Kind::NoseGoblin || kind == Kind::NoseGoblinShaman) {
        a.projectileY = Random() % 2 == 0 ? a.y - 35.0f : a.y - 55.0f;
    }
    if (kind == Kind::NoseGoblinShaman) {
        a.spellCooldown = (Random() % 21 + 5) * 0.1;
    }
    a.projectileTime = 0.0;
}

// [SECTION] Drawing ------------------------------------------------------------------------------
void DrawActor(Actor& a) {
    const GameWorld& w = World();
    const float s = static_cast<float>(w.FrameElapsed);
    a.fadeIn += s * 0.75;
    if (a.fadeIn > 1.0) {
        a.fadeIn = 1.0;
    }
    if (&a == &w.hero) {
        HostDrawSprite(a.textureId, 180.0f, a.y, a.currentFrame, 0xFFFFFFFFu);
        return;
    }
    float screenX = (a.x + 180.0f) - w.hero.x;
    const std::uint32_t colour = KindOf(a) == Kind::Stalactite ? WhiteWithOpacity(a.fadeIn) : 0xFFFFFFFFu;
    HostDrawSprite(a.textureId, screenX, a.y, a.currentFrame, colour);
    if (a.copyCount >= 1) {
        screenX += static_cast<float>(a.copyGap1);
        HostDrawSprite(a.textureId, screenX, a.y, a.currentFrame, 0xFFFFFFFFu);
    }
    if (a.copyCount >= 2) {
        screenX += static_cast<float>(a.copyGap2);
        HostDrawSprite(a.textureId, screenX, a.y, a.currentFrame, 0xFFFFFFFFu);
    }
}
