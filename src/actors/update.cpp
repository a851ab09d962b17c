// The per-frame animation step: frame ends, the hit frame handed to the
// opponents' rules, the end rules and the jump arc. (Drawing, a few lines run
// for every actor every frame, is in line in actors/actors.h.)
//
// [SECTION] Update
#include <cmath>

#include "actors/actors.h"
#include "world/world.h"

// [SECTION] Update ---------------------------------------------------------------------------
namespace {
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
        ActorSequenceDone(a);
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
        ActorHitFrame(a);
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

void StepAnimation(Actor& a) {
    const float s = static_cast<float>(World().FrameElapsed);
    if (!AdvanceFrames(a, s)) {
        return;
    }
    StepJump(a, s);
}
