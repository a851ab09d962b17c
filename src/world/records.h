// The records the game world is made of: the actor with its sequences, the
// remains slots and the screen furniture. They stand beneath every subsystem.
//
// [SECTION] Attack heights
// [SECTION] Actors
// [SECTION] Remains
// [SECTION] Screen button and pointer
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h"

// [SECTION] Attack heights ---------------------------------------------------
constexpr std::int32_t kHeightLow = 1;
constexpr std::int32_t kHeightMedium = 2;
constexpr std::int32_t kHeightHigh = 4;
constexpr std::int32_t kHeightAll = 7;

// [SECTION] Actors ------------------------------------------------------------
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

// [SECTION] Remains ------------------------------------------------------------
constexpr int kRemainsSlots = 5;

struct RemainsSlot {
    TextureId texture; // -1 = free
    std::int32_t frame;
    float x, y; // world x, screen y
    float alpha;
    float driftSpeed; // leftward, a bloodbat's body only
    float dropSpeed;  // downward, a bloodbat's body only
    std::uint8_t fastFade;
    std::uint8_t rises;
};

// [SECTION] Screen button and pointer -------------------------------------------
struct ScreenButton {
    bool visible;
    TextureId texture;
    float x, y; // screen position of the texture's origin
    bool highlightOnHover;
};

struct MousePointerState {
    TextureId texture;
    float x, y; // screen pixels
};

struct PointerPosition {
    float x, y;
};
