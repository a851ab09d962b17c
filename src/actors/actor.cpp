// The actor record: reset with its kind extras, named sequences, starting a
// sequence with its start and death sounds, and placing an actor.
//
// [SECTION] Names
// [SECTION] Reset
// [SECTION] Sequences
// [SECTION] Placement
#include "actors/actors.h"
#include "world/world.h"

// [SECTION] Names ----------------------------------------------------------------------
int SequenceLength(const AnimationSequence& s) {
    int n = 0;
    // The bound is tested first because a full list of eleven has no -1 to stop at. {4, 5, -1, 6}
    // counts as 2: what follows the first -1 is not played.
    while (n < kSequenceFrames && s.frames[n] != -1) {
        ++n;
    }
    return n;
}

bool CurrentSequenceIs(const Actor& a, const char* name) {
    const int slot = a.currentSequence;
    // A reset or finished actor has slot -1, which must not reach the array.
    if (slot < 0 || slot >= kSequenceSlots) {
        return false;
    }
    return SameName(a.sequences[slot].name, name);
}

// [SECTION] Reset -------------------------------------------------------------------------
namespace {
// A barrel's further copies: a near gap of 55 to 80 px or a far one of 175 to
// 250 px; two near gaps never follow each other.
int NearGap() {
    return Random() % 26 + 55;
}
int FarGap() {
    return Random() % 76 + 175;
}

// The number of draws depends on the results: one for no copies, three for one copy, and for two
// copies four after a near gap or five after a far one. Changing a draw or its order shifts what
// later callers get from Random.
void DrawBarrelCopies(Actor& a) {
    a.copyCount = Random() % 3;
    // Without copies both gaps keep the zeros ResetActor has just set.
    if (a.copyCount < 1) {
        return;
    }
    const bool firstNear = Random() % 2 == 0;
    // Gaps add up when drawn: 60 and then 200 put the copies 60 and 260 px to the right of the
    // barrel.
    a.copyGap1 = firstNear ? NearGap() : FarGap();
    if (a.copyCount == 2) {
        if (firstNear) {
            a.copyGap2 = FarGap();
        } else {
            a.copyGap2 = Random() % 2 == 0 ? NearGap() : FarGap();
        }
    }
}
} // namespace

// Call this before defining sequences, as it empties every slot.
void ResetActor(Actor& a, TextureId texture) {
    a.textureId = texture;
    a.x = a.y = 0.0f;
    a.reach = a.walkSpeed = 0.0f;
    a.projectileX = a.projectileY = 0.0f;
    a.sparkOffsetX = a.sparkOffsetY = 0.0f;
    a.knockbackSpeed = a.fallSpeed = 0.0f;
    a.currentSequence = -1;
    a.framePosition = 0;
    a.frameTimer = 0.0;
    a.hitPoints = 1;
    a.maxHitPoints = 1;
    a.thinkDelayMin = 0.0;
    a.thinkDelayMax = 1.0;
    a.thinkDelay = 0.0;
    a.points = 0;
    a.vulnerableMask = 0;
    a.isObstacle = a.obstacleStruck = a.obstacleHeight = 0;
    // Cleared before the barrel's draw below, which writes only the gaps it needs.
    a.copyCount = a.copyGap1 = a.copyGap2 = 0;
    a.dashTime = 0.0;
    a.baseWalkSpeed = 0.0f;
    a.dashClock = 0.0;
    a.dashInterval = 0.5;
    a.projectileTime = a.fallDelay = a.fadeIn = a.shieldSwapTimer = 0.0;
    // A first frame of -1 is what marks a slot as free. The hit frame fields are cleared here but
    // not set by DefineSequenceFrames, so they have to be filled in after the sequence is defined.
    for (AnimationSequence& s : a.sequences) {
        s.name = nullptr;
        s.interruptible = 0;
        s.hasHitFrame = 0;
        s.hitFrame = -1;
        s.attackMask = 0;
        s.frameDuration = 0.0;
        s.nextSequence = -1;
        for (std::int32_t& f : s.frames) {
            f = -1;
        }
    }
    // currentFrame, the walk, the jump and the spell cooldown carry over.
    switch (KindOf(texture)) {
    case Kind::NoseGoblinShaman:
        // 5 to 25 tenths, so 0.5 to 2.5.
        a.spellCooldown = (Random() % 21 + 5) * 0.1;
        break;
    case Kind::Barrel:
        DrawBarrelCopies(a);
        break;
    default:
        break;
    }
}

// [SECTION] Sequences ------------------------------------------------------------------------
bool DefineSequenceFrames(Actor& a, const char* name, double duration, std::int32_t next, std::int32_t interruptible,
                          const std::int32_t (&frames)[kSequenceFrames]) {
    // The first free slot is taken, so after a reset the third sequence defined lands in slot 2.
    // Follow-ups are given as slot numbers, which makes the order of definitions matter.
    for (AnimationSequence& s : a.sequences) {
        if (s.frames[0] != -1) {
            continue;
        }
        // Only the pointer is kept, so the text must outlive its use by the actor; string literals
        // do.
        s.name = name;
        s.nextSequence = next;
        s.interruptible = interruptible;
        s.frameDuration = duration;
        for (int i = 0; i < kSequenceFrames; ++i) {
            s.frames[i] = frames[i];
        }
        return true;
    }
    // All slots are taken, and the actor is unchanged.
    return false;
}

bool DefineSequence(Actor& a, const char* name, double duration, std::int32_t next, std::int32_t interruptible,
                    std::int32_t f0, std::int32_t f1, std::int32_t f2, std::int32_t f3, std::int32_t f4,
                    std::int32_t f5, std::int32_t f6, std::int32_t f7, std::int32_t f8, std::int32_t f9,
                    std::int32_t f10) {
    // Frames the caller leaves out arrive as -1 from the defaults in the header, which ends the
    // list early.
    const std::int32_t frames[kSequenceFrames] = {f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10};
    return DefineSequenceFrames(a, name, duration, next, interruptible, frames);
}

std::int32_t FindSequence(const Actor& a, const char* name) {
    for (int slot = 0; slot < kSequenceSlots; ++slot) {
        // Only the name is compared, and the lowest matching slot wins. Unlike PlaySequenceNamed,
        // this does not ask whether the slot has frames.
        if (SameName(a.sequences[slot].name, name)) {
            return slot;
        }
    }
    return -1;
}

namespace {
// The tables below point at these strings, so starting a sound builds no new string.
const std::string kAttackTobrin = "Media\\Attack_Tobrin.wav";
const std::string kAttackMalvek = "Media\\Attack_Malvek.wav";
const std::string kDieTobrin = "Media\\Die_Tobrin.wav";
const std::string kDieMalvek = "Media\\Die_Malvek.wav";
const std::string kDieGhoul = "Media\\Die_Ghoul.wav";
const std::string kDieGobbler = "Media\\Die_Gobbler.wav";
const std::string kDieNoseGoblin = "Media\\Die_NoseGoblin.wav";
const std::string kDieShaman = "Media\\Die_Shaman.wav";
const std::string kDieSkeleton = "Media\\Die_Skeleton.wav";
const std::string kDieSnake = "Media\\Die_Snake.wav";
const std::string kReceiveHitArcher = "Media\\Receive_Hit_Archer.wav";

struct KindSound {
    Kind kind;
    const std::string* sound;
};

// Played when a kind starts "Die".
const KindSound kDeathSounds[] = {
    {Kind::Hero, &kDieTobrin},
    {Kind::Boss, &kDieMalvek},
    {Kind::Ghoul, &kDieGhoul},
    {Kind::Gobbler, &kDieGobbler},
    {Kind::GobblerShieldLow, &kDieGobbler},
    {Kind::GobblerShieldHigh, &kDieGobbler},
    {Kind::GobblerPirate, &kDieGobbler},
    {Kind::NoseGoblin, &kDieNoseGoblin},
    {Kind::NoseGoblinShaman, &kDieShaman},
    {Kind::Skeleton, &kDieSkeleton},
    {Kind::Snake, &kDieSnake},
    {Kind::FireElf, &kReceiveHitArcher},
};

// Only the hero and the boss sound at the start of an attack; the others
// sound at their hit frame.
const KindSound kAttackStartSounds[] = {{Kind::Hero, &kAttackTobrin}, {Kind::Boss, &kAttackMalvek}};

// Null means the kind is silent at this moment, as a ghoul is when its attack starts.
template <std::size_t N> const std::string* SoundFor(const KindSound (&table)[N], Kind kind) {
    for (const KindSound& row : table) {
        if (row.kind == kind) {
            return row.sound;
        }
    }
    return nullptr;
}

// These must match the names given when sequences are defined; an attack under another name gets
// no start sound.
bool IsAttackName(const char* name) {
    return SameName(name, "Attack Low") || SameName(name, "Attack Medium") || SameName(name, "Attack High") ||
           SameName(name, "Attack");
}

void PlayStartSound(const Actor& a, const char* name) {
    const std::string* sound = nullptr;
    if (IsAttackName(name)) {
        sound = SoundFor(kAttackStartSounds, KindOf(a));
    } else if (SameName(name, "Die")) {
        sound = SoundFor(kDeathSounds, KindOf(a));
    }
    if (sound != nullptr) {
        HostPlaySound(*sound);
    }
}
} // namespace

// A slot out of range or without frames gives -1, with no sound and the running sequence
// untouched. Playing the current slot again restarts it from its first frame, sound included.
std::int32_t PlaySequence(Actor& a, std::int32_t slot) {
    if (slot < 0 || slot >= kSequenceSlots || a.sequences[slot].frames[0] == -1) {
        return -1;
    }
    const AnimationSequence& s = a.sequences[slot];
    PlayStartSound(a, s.name);
    // Time left over from the previous sequence is dropped, so the first frame gets its full
    // duration.
    a.frameTimer = 0.0;
    a.currentSequence = slot;
    a.framePosition = 0;
    // The picture must be set here, because the animation step writes it only when moving on to a
    // later frame.
    a.currentFrame = s.frames[0];
    return slot;
}

std::int32_t PlaySequenceNamed(Actor& a, const char* name) {
    for (int slot = 0; slot < kSequenceSlots; ++slot) {
        const AnimationSequence& s = a.sequences[slot];
        // Empty slots are passed over, so a usable one of the same name further on can still be
        // found.
        if (s.frames[0] != -1 && SameName(s.name, name)) {
            return PlaySequence(a, slot);
        }
    }
    return -1;
}

// [SECTION] Placement ------------------------------------------------------------------------
void SetPosition(Actor& a, float x, float y) {
    a.x = x;
    a.y = y;
    GameWorld& w = World();
    // The hero is known by address, so a copy of the record would not count. StepJump also places
    // actors through here, so the check below runs during the hero's jumps too.
    if (&a != &w.hero) {
        return;
    }
    // Strictly beyond 5000 here, unlike the walking trigger.
    if ((x > 5000.0f || w.opponentsThisLevel >= 16) && w.finalOpponentCalled != 0) {
        // With the final opponent called, a hero on level 2 at x = 5001 sets the next level to 3.
        // At exactly 5000 with fewer than 16 opponents nothing happens, and levels outside 1 to 3
        // leave the next level as it is.
        if (w.level >= 1 && w.level <= 3) {
            w.nextLevel = w.level + 1;
        }
    }
}
