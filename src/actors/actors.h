// Actors: the animated sprite record shared by the hero, the opponent and the
// extras, its named frame sequences, the per-frame animation step with hit
// frames and the jump arc, and drawing relative to the hero (the camera). What
// a hit frame does and what a finished opponent brings are the opponents'
// rules, reached through two hooks.
//
// The actor record itself stands on the ground (world/records.h), and so does
// the comparison of sequence names (world/names.h).
//
// [SECTION] Sequences and placement
// [SECTION] Update and drawing
// [SECTION] Hooks into the opponents' rules
#pragma once

#include <cstdint>

#include "world/names.h"
#include "world/world.h"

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

// [SECTION] Update and drawing ---------------------------------------------------
// The whole animation step: frame ends, hit frames, end rules and the jump.
void StepAnimation(Actor& a);
// Most frames only move the clock on within the frame shown; that is done here
// in line, and the whole step is taken when a frame ends or the actor jumps.
inline void UpdateActor(Actor& a) {
    if (a.jumping == 0) {
        const std::int32_t slot = a.currentSequence;
        if (slot < 0 || slot >= kSequenceSlots) {
            return;
        }
        const double timer = a.frameTimer + static_cast<float>(World().FrameElapsed);
        if (timer < a.sequences[slot].frameDuration) {
            a.frameTimer = timer;
            return;
        }
    }
    StepAnimation(a);
}
// Draws the actor where it stands relative to the hero, who is always at 180
// (a barrel with its copies beside it); its fade-in moves on as it is drawn.
// In line: every actor on screen is drawn every frame.
inline void DrawActor(Actor& a) {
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

// [SECTION] Hooks into the opponents' rules -----------------------------------
// UpdateActor calls these two at the moments the combat rules act on; the
// opponents room defines them (src/opponents/strikes.cpp).
//
// An attack's hit frame is ending: the strike sound, then the throw or the blow.
void ActorHitFrame(Actor& a);
// A sequence without a follow-up has ended and the actor stopped on its last
// frame: a defeated opponent is finished here.
void ActorSequenceDone(Actor& a);
