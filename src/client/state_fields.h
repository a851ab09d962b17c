// The body of a savestate: every field of the game in the order it is
// written, with its encoding and the range the game can hold. One walk serves
// the writer, the reader and the size count, so the three cannot disagree.
// Changing anything here changes the format: raise kStateVersion.
//
// Encodings: Small is one signed byte, Flag one byte 0 or 1, Int a 32-bit
// integer, Word 32 raw bits, Single and Double the IEEE bit patterns of a
// float and a double; Texture is a catalogue row in one byte (-1 none), Name
// an index into kSequenceNames in one byte (-1 none), and Frames a sequence's
// eleven frame indices, a byte each, -1 or a frame of the largest sheet.
//
// [SECTION] Ranges and names
// [SECTION] Actors
// [SECTION] The record
#pragma once

#include <cstdint>

#include "world/world.h"

namespace state {
// [SECTION] Ranges and names ---------------------------------------------------------
// No position, speed or clock of a game comes anywhere near this (a walk of
// two centuries); below it every sum a few frames make stays finite.
constexpr double kFarthest = 1e12;
constexpr std::int32_t kMostHitPoints = 1000; // Malvek has 100
constexpr std::int32_t kFullHearts = 3;
constexpr std::int32_t kWidestBarrelGap = 250;
constexpr std::int32_t kScreenHeight = 600;
constexpr std::int32_t kLevels = 4;

// Every name the game gives a sequence, by its index in a state. Append only.
constexpr const char* kSequenceNames[] = {
    "Idle", "Walk Forward", "Walk Backward", "Attack High", "Attack Low", "Attack Medium",
    "Die",  "Stunned",      "Attack",        "Impact",      "Smile",      "Animate",
};
constexpr int kSequenceNameCount = static_cast<int>(sizeof kSequenceNames / sizeof kSequenceNames[0]);

// The frames of the largest sheet in the catalogue (columns x rows).
int MostFrames();

// [SECTION] Actors ---------------------------------------------------------------------
template <class Io, class Sequence> void WalkSequence(Io& io, Sequence& s) {
    io.Flag(s.interruptible);
    io.Frames(s.frames);
    io.Name(s.name);
    io.Flag(s.hasHitFrame);
    io.Small(s.hitFrame, -1, kSequenceFrames - 1);
    io.Small(s.attackMask, 0, kHeightAll);
    io.Double(s.frameDuration, 0.0, kFarthest);
    io.Small(s.nextSequence, -1, kSequenceSlots - 1);
}

template <class Io, class ActorRecord> void WalkActor(Io& io, ActorRecord& a) {
    io.Texture(a.textureId);
    for (auto& s : a.sequences) {
        WalkSequence(io, s);
    }
    io.Small(a.currentSequence, -1, kSequenceSlots - 1);
    io.Small(a.framePosition, 0, kSequenceFrames);
    io.Small(a.currentFrame, 0, MostFrames() - 1);
    io.Double(a.frameTimer);
    io.Single(a.x);
    io.Single(a.y);
    io.Small(a.walkDirection, -1, 1);
    io.Flag(a.jumping);
    io.Single(a.jumpBaseY);
    io.Double(a.jumpAngle);
    io.Single(a.reach);
    io.Single(a.walkSpeed);
    io.Int(a.hitPoints, 0, kMostHitPoints);
    io.Int(a.maxHitPoints, 1, kMostHitPoints);
    io.Double(a.thinkDelayMin);
    io.Double(a.thinkDelayMax);
    io.Double(a.thinkDelay);
    io.Int(a.points, 0, INT32_MAX); // points only ever raise the score
    io.Small(a.vulnerableMask, 0, kHeightAll);
    io.Single(a.projectileX);
    io.Single(a.projectileY);
    io.Single(a.sparkOffsetX);
    io.Single(a.sparkOffsetY);
    io.Single(a.knockbackSpeed);
    io.Single(a.fallSpeed);
    io.Flag(a.isObstacle);
    io.Flag(a.obstacleStruck);
    io.Int(a.obstacleHeight, 0, kScreenHeight);
    io.Small(a.copyCount, 0, 2);
    io.Int(a.copyGap1, 0, kWidestBarrelGap);
    io.Int(a.copyGap2, 0, kWidestBarrelGap);
    io.Double(a.dashTime);
    io.Single(a.baseWalkSpeed);
    io.Double(a.dashClock);
    io.Double(a.dashInterval);
    io.Double(a.projectileTime);
    io.Double(a.fallDelay);
    io.Double(a.fadeIn, 0.0, 1.0);
    io.Double(a.shieldSwapTimer);
    io.Double(a.spellCooldown);
}

// [SECTION] The record -------------------------------------------------------------------
// The client's scrambled score word first, then the record in its own order.
// Not written: the texture handles, the sound alias table and the music path,
// which belong to the session and the module, not to the game.
template <class Io, class Record, class ScoreWordField> void WalkState(Io& io, Record& w, ScoreWordField& scoreWord) {
    io.Word(scoreWord);

    io.Small(w.GameMode, kStarting, kGameOver);
    io.Int(w.DisplayedScore, 0, INT32_MAX);
    io.Double(w.CountUpClock);
    io.Double(w.GameOverCountdown);
    io.Double(w.FrameElapsed, 0.0, 0.1);
    io.Flag(w.ExitButton.visible);
    io.Texture(w.ExitButton.texture);
    io.Single(w.ExitButton.x);
    io.Single(w.ExitButton.y);
    io.Flag(w.ExitButton.highlightOnHover);
    io.Texture(w.MousePointer.texture);
    io.Single(w.MousePointer.x);
    io.Single(w.MousePointer.y);
    io.Single(w.PointerAtUpdate.x);
    io.Single(w.PointerAtUpdate.y);

    WalkActor(io, w.hero);
    WalkActor(io, w.opponent);
    WalkActor(io, w.hitSpark);
    WalkActor(io, w.critterSplat);
    WalkActor(io, w.Isolene);
    WalkActor(io, w.bossFigure);
    for (auto& s : w.stalactites) {
        WalkActor(io, s);
    }

    for (auto& r : w.remains) {
        io.Texture(r.texture);
        io.Small(r.frame, 0, MostFrames() - 1);
        io.Single(r.x);
        io.Single(r.y);
        io.Single(r.alpha, 0.0, 1.0);
        io.Single(r.driftSpeed);
        io.Single(r.dropSpeed);
        io.Flag(r.fastFade);
        io.Flag(r.rises);
    }

    io.Small(w.level, 1, kLevels);
    io.Small(w.nextLevel, 0, kLevels);
    io.Int(w.opponentsThisLevel, 0, INT32_MAX);
    io.Flag(w.finalOpponentCalled);
    io.Flag(w.endReached);
    io.Single(w.beachEndX);
    io.Single(w.caveEndX);
    io.Flag(w.heroFrozen);
    io.Flag(w.bossSpawned);
    io.Flag(w.bossEngaged);
    io.Double(w.rescueDelay);
    io.Single(w.fadeAlpha, 0.0, 1.0);
    io.Flag(w.fadingIn);
    io.Double(w.heartRegainClock);
    io.Double(w.playTime);

    io.Single(w.cameraX);
    io.Double(w.scrollDrift1);
    io.Double(w.scrollDrift2);
    io.Double(w.scrollDrift3);

    io.Word(w.randomState);
}
} // namespace state
