// Actors: the animated sprite record shared by the hero, the opponent and the
// extras, its named frame sequences, the per-frame animation step with hit
// frames and the jump arc, and drawing relative to the hero (the camera).
//
// [SECTION] Attack heights
// [SECTION] Records
// [SECTION] Sequences and placement
// [SECTION] Update and drawing
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h"

// [SECTION] Attack heights ---------------------------------------------------
constexpr std::int32_t kHeightLow = 1;
constexpr std::int32_t kHeightMedium = 2;
constexpr std::int32_t kHeightHigh = 4;
constexpr std::int32_t kHeightAll = 7;

// [SECTION] Records ------------------------------------------------------------
constexpr int kSequenceSlots = 10;
constexpr int kSequenceFrames = 11;

struct AnimationSequence {
    std::int32_t interruptible;           // walking and attacks may replace it
    std::int32_t frames[kSequenceFrames]; // ends at the first -1; first -1 = free slot
    const char* name;                     // held by reference, compared ignoring case
    std::int32_t hasHitFrame;
    std::int32_t hitFrame;     // position whose end lands the blow or throws
    std::int32_t attackMask;   // height of the blow
    double frameDuration;      // seconds per frame
    std::int32_t nextSequence; // slot started when it runs out; -1 none
};

struct Actor {
    TextureId textureId; // -1 = absent
    AnimationSequence sequences[kSequenceSlots];
    std::int32_t currentSequence; // -1 = none (holds currentFrame)
    std::int32_t framePosition;
    std::int32_t currentFrame;
    double frameTimer;
    float x, y;                 // world x along the level, screen y (395 = ground line)
    std::int32_t walkDirection; // hero: -1 back, 0 stand, 1 forward
    std::int32_t jumping;
    float jumpBaseY;
    double jumpAngle; // degrees 0 to 180
    float reach;
    float walkSpeed;
    std::int32_t hitPoints, maxHitPoints; // the hero's hearts
    double thinkDelayMin, thinkDelayMax, thinkDelay;
    std::int32_t points;
    std::int32_t vulnerableMask;
    float projectileX, projectileY;
    float sparkOffsetX, sparkOffsetY; // 0 x = no spark
    float knockbackSpeed;
    float fallSpeed;
    std::int32_t isObstacle;
    std::int32_t obstacleStruck;
    std::int32_t obstacleHeight;
    std::int32_t copyCount, copyGap1, copyGap2; // barrel copies drawn beside it
    double dashTime;
    float baseWalkSpeed;
    double dashClock;
    double dashInterval;
    double projectileTime;
    double fallDelay;
    double fadeIn; // opacity ramp advanced at each draw
    double shieldSwapTimer;
    double spellCooldown;
};

// [SECTION] Sequences and placement --------------------------------------------
void ResetActor(Actor& a, TextureId texture);
bool DefineSequence(Actor& a, const char* name, double duration, std::int32_t next, std::int32_t interruptible,
                    std::int32_t f0, std::int32_t f1 = -1, std::int32_t f2 = -1, std::int32_t f3 = -1,
                    std::int32_t f4 = -1, std::int32_t f5 = -1, std::int32_t f6 = -1, std::int32_t f7 = -1,
                    std::int32_t f8 = -1, std::int32_t f9 = -1, std::int32_t f10 = -1);
// The same with the frames from a list of up to eleven values (-1 padded).
bool DefineSequenceFrames(Actor& a, const char* name, double duration, std::int32_t next, std::int32_t interruptible,
                          const std::int32_t (&frames)[kSequenceFrames]);
std::int32_t FindSequence(const Actor& a, const char* name);
std::int32_t PlaySequence(Actor& a, std::int32_t slot);
std::int32_t PlaySequenceNamed(Actor& a, const char* name);
void SetPosition(Actor& a, float x, float y);

// Frames in the slot's list (entries before the first -1, at most eleven).
int SequenceLength(const AnimationSequence& s);
// True when the actor's current sequence is a defined, named slot called `name`.
bool CurrentSequenceIs(const Actor& a, const char* name);
// Letter-case-blind name comparison; a null name equals nothing.
bool SameName(const char* a, const char* b);

// [SECTION] Update and drawing ---------------------------------------------------
void UpdateActor(Actor& a);
void DrawActor(Actor& a);
bool InStrikeRange(const Actor& attacker);
bool InThrowRange(const Actor& a);
void LaunchProjectile(Actor& a);
