// The body of a savestate: every field of the game in the order it is
// written, with its encoding and the range the game can hold. One walk serves
// the writer, the reader and the size count, so the three cannot disagree.
// Changing the order or an encoding changes the format: raise kStateVersion.
// The ranges and the rows an actor may show are not part of the format.
//
// Encodings: Small is one signed byte, Flag one byte 0 or 1, Int a 32-bit
// integer, Word 32 raw bits, Single and Double the IEEE bit patterns of a
// float and a double; Texture is a catalogue row in one byte (-1 none), Name
// an index into kSequenceNames in one byte (-1 none), Frames a sequence's
// eleven frame indices and Frame one frame index, a signed byte each: -1 (in
// a list) or a frame of the sheet of the texture walked just before.
//
// [SECTION] Ranges and names
// [SECTION] Actors
// [SECTION] The record
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "world/world.h"

namespace state {
// [SECTION] Ranges and names ---------------------------------------------------------
// The bounds a loaded state must keep, each taken from the rules with a margin.
//
// The fastest speed a rule sets: a struck bat's body, gaining 400 px/s every
// second of the two it takes to fade (800 px/s); dashers at five times their
// pace (Malvek 375 px/s) and the thrown bottle (525 px/s) are slower.
constexpr double kFastest = 2000.0; // px/s
constexpr double kDashPace = 5.0;   // a dash's speed over the walking pace
// The longest level: the end zone at 5000 px, the end mark 1800 px beyond it,
// and an opponent brought on up to 1000 px ahead of the hero.
constexpr double kLongestLevel = 7800.0; // px
// Positions along the level and rows on the screen stay within ten levels.
constexpr double kFarthest = 10.0 * kLongestLevel;
// The longest timer a rule sets: a stalactite waits up to 12 s to drop.
constexpr double kLongestTimer = 60.0; // s
// The clocks that run as long as a game does (the play time, the heart
// clock, the drift of the scenery, the count after the game is over, a
// waiting weapon's flight, Isolene's frame clock once she smiles) gain at most a few units a frame, and a double
// stops growing by so little before 1e17: no game, however long, leaves this.
constexpr double kEndless = 1e18;
// The pointer is where the host last said, in whole pixels of any size.
constexpr double kPointerReach = 2147483648.0;

// A range a number keeps. A loaded state must lie inside it. Normal play never
// leaves it either; a range that play keeps from any loaded state too is
// `held`, and a save asks for it. The others a state crafted at their edge
// might cross (a heart rising from a body there), so a save asks only that
// the number stay within kEndless, where play from any loaded state stays.
struct Range {
    double lo, hi;
    bool held;
};
constexpr Range kPosition{-kFarthest, kFarthest, false};
constexpr Range kDistance{0.0, kFarthest, true};        // reach
constexpr Range kSpeed{-kFastest, kFastest, false};     // a push either way
constexpr Range kForward{0.0, kFastest, false};         // walking, falling, drifting
constexpr Range kPace{0.0, kFastest / kDashPace, true}; // a dasher's pace
// A remains slot's row: a slot whose last picture rose goes on rising unseen
// once it is free, as long as the game goes on.
constexpr Range kRisingRow{-kEndless, kFarthest, false};
constexpr Range kTimer{0.0, kLongestTimer, false};
constexpr Range kCountdown{-kEndless, kLongestTimer, true}; // runs on below 0 once the game is over
constexpr Range kClock{0.0, kEndless, true};
// An actor's frame clock. A blow at a frame's end may start another sequence
// (a blocked blow stuns the hero), whose frame then ends at once and leaves
// the clock up to one frame's duration below 0; Isolene, holding her smile,
// gathers it for good.
constexpr Range kFrameClock{-kLongestTimer, kEndless, true};
constexpr Range kTurn{0.0, 360.0, false}; // the jump's angle, in degrees
constexpr Range kUnit{0.0, 1.0, true};    // opacities and ramps
constexpr Range kFrameStep{0.0, 0.1, true};
constexpr Range kPointer{-kPointerReach, kPointerReach, true};

constexpr std::int32_t kMostHitPoints = 1000; // Malvek has 100
constexpr std::int32_t kFullHearts = 3;
constexpr std::int32_t kWidestBarrelGap = 250;
constexpr std::int32_t kScreenHeight = 600;
constexpr std::int32_t kLevels = 4;

// The catalogue rows an actor or a slot may show, one bit a row; none (-1)
// is always allowed. A row of another kind would break that kind's rules (a
// splat's sheet on Isolene ends her, and she is drawn when gone).
using Rows = std::uint64_t;
constexpr Rows RowsOf(std::initializer_list<TextureRow> rows) {
    Rows bits = 0;
    for (const TextureRow row : rows) {
        bits |= Rows{1} << row;
    }
    return bits;
}
constexpr Rows kOpponentRows =
    RowsOf({kTexGhoul, kTexFireElf, kTexGobbler, kTexGobblerPirate, kTexGobblerShieldLow, kTexGobblerShieldHigh,
            kTexSnake, kTexBloodbat, kTexBarrel, kTexSkeleton, kTexNoseGoblin, kTexNoseGoblinShaman, kTexMalvek});
// Bodies of opponents, rising hearts, spent arrows and spears.
constexpr Rows kRemainsRows = kOpponentRows | RowsOf({kTexHeart, kTexArrow, kTexSpear});

// Every name the game gives a sequence, by its index in a state. Append only.
constexpr const char* kSequenceNames[] = {
    "Idle", "Walk Forward", "Walk Backward", "Attack High", "Attack Low", "Attack Medium",
    "Die",  "Stunned",      "Attack",        "Impact",      "Smile",      "Animate",
};
constexpr int kSequenceNameCount = static_cast<int>(sizeof kSequenceNames / sizeof kSequenceNames[0]);

// The frames of a row's sheet.
inline int SheetFrames(int row) {
    return kTextureCatalogue[row].columns * kTextureCatalogue[row].rows;
}

// [SECTION] Actors ---------------------------------------------------------------------
// The walk is inlined into each of its users, so that a writer's or a
// reader's place in the state stays in a register.
template <class Io, class Sequence> [[gnu::always_inline]] inline void WalkSequence(Io& io, Sequence& s) {
    io.Flag(s.interruptible);
    io.Frames(s.frames);
    io.Name(s.name);
    io.Flag(s.hasHitFrame);
    io.Small(s.hitFrame, -1, kSequenceFrames - 1);
    io.Small(s.attackMask, 0, kHeightAll);
    io.Double(s.frameDuration, kTimer);
    io.Small(s.nextSequence, -1, kSequenceSlots - 1);
}

template <class Io, class ActorRecord>
[[gnu::always_inline]] inline void WalkActor(Io& io, ActorRecord& a, Rows shows) {
    io.Texture(a.textureId, shows);
    // A walker that judges the rules across an actor's fields is told where
    // its sequences begin and end, and where the actor ends.
    constexpr bool kJudges = requires {
        io.ActorEnd(a);
    };
    if constexpr (kJudges) {
        io.SequencesBegin(a);
    }
    for (auto& s : a.sequences) {
        if constexpr (kJudges) {
            // Most slots are free, and a free slot is always the same bytes.
            if (io.FreeSlot(s)) {
                continue;
            }
        }
        WalkSequence(io, s);
        if constexpr (kJudges) {
            io.SequenceEnd(s);
        }
    }
    io.Small(a.currentSequence, -1, kSequenceSlots - 1);
    io.Small(a.framePosition, 0, kSequenceFrames);
    io.Frame(a.currentFrame);
    io.Double(a.frameTimer, kFrameClock);
    io.Single(a.x, kPosition);
    io.Single(a.y, kPosition);
    io.Small(a.walkDirection, -1, 1);
    io.Flag(a.jumping);
    io.Single(a.jumpBaseY, kPosition);
    io.Double(a.jumpAngle, kTurn);
    io.Single(a.reach, kDistance);
    io.Single(a.walkSpeed, kForward);
    io.Int(a.hitPoints, 0, kMostHitPoints);
    io.Int(a.maxHitPoints, 1, kMostHitPoints);
    io.Double(a.thinkDelayMin, kTimer);
    io.Double(a.thinkDelayMax, kTimer);
    io.Double(a.thinkDelay, kTimer);
    io.Int(a.points, 0, INT32_MAX); // points only ever raise the score
    io.Small(a.vulnerableMask, 0, kHeightAll);
    io.Single(a.projectileX, kPosition);
    io.Single(a.projectileY, kPosition);
    io.Single(a.sparkOffsetX, kPosition);
    io.Single(a.sparkOffsetY, kPosition);
    io.Single(a.knockbackSpeed, kSpeed);
    io.Single(a.fallSpeed, kForward);
    io.Flag(a.isObstacle);
    io.Flag(a.obstacleStruck);
    io.Int(a.obstacleHeight, 0, kScreenHeight);
    io.Small(a.copyCount, 0, 2);
    io.Int(a.copyGap1, 0, kWidestBarrelGap);
    io.Int(a.copyGap2, 0, kWidestBarrelGap);
    io.Double(a.dashTime, kTimer);
    io.Single(a.baseWalkSpeed, kPace);
    io.Double(a.dashClock, kTimer);
    io.Double(a.dashInterval, kTimer);
    io.Double(a.projectileTime, kClock);
    io.Double(a.fallDelay, kTimer);
    io.Double(a.fadeIn, kUnit);
    io.Double(a.shieldSwapTimer, kTimer);
    io.Double(a.spellCooldown, kTimer);
    if constexpr (kJudges) {
        io.ActorEnd(a);
    }
}

// [SECTION] The record -------------------------------------------------------------------
// The client's scrambled score word first, then the record in its own order.
// Not written: the texture handles, the sound alias table and the music path,
// which belong to the session and the module, not to the game.
template <class Io, class Record, class ScoreWordField> void WalkState(Io& io, Record& w, ScoreWordField& scoreWord) {
    io.Word(scoreWord);

    io.Small(w.GameMode, kStarting, kGameOver);
    io.Int(w.DisplayedScore, 0, INT32_MAX);
    io.Double(w.CountUpClock, kTimer);
    io.Double(w.GameOverCountdown, kCountdown);
    io.Double(w.FrameElapsed, kFrameStep);
    io.Flag(w.ExitButton.visible);
    io.Texture(w.ExitButton.texture, RowsOf({kTexButtonExit}));
    io.Single(w.ExitButton.x, kPosition);
    io.Single(w.ExitButton.y, kPosition);
    io.Flag(w.ExitButton.highlightOnHover);
    io.Texture(w.MousePointer.texture, RowsOf({kTexMousePointer}));
    io.Single(w.MousePointer.x, kPointer);
    io.Single(w.MousePointer.y, kPointer);
    io.Single(w.PointerAtUpdate.x, kPointer);
    io.Single(w.PointerAtUpdate.y, kPointer);

    using ActorRecord = std::remove_reference_t<decltype(w.hero)>;
    const struct {
        ActorRecord* actor;
        Rows shows;
    } actors[] = {
        {&w.hero, RowsOf({kTexTobrin})},
        {&w.opponent, kOpponentRows},
        {&w.hitSpark, RowsOf({kTexHit})},
        {&w.critterSplat, RowsOf({kTexCritterDie})},
        {&w.Isolene, RowsOf({kTexIsolene})},
        {&w.bossFigure, RowsOf({kTexMalvek})},
        {&w.stalactites[0], RowsOf({kTexStalactite})},
        {&w.stalactites[1], RowsOf({kTexStalactite})},
        {&w.stalactites[2], RowsOf({kTexStalactite})},
    };
    for (const auto& a : actors) {
        WalkActor(io, *a.actor, a.shows);
    }

    for (auto& r : w.remains) {
        io.Texture(r.texture, kRemainsRows);
        io.Frame(r.frame);
        io.Single(r.x, kPosition);
        io.Single(r.y, kRisingRow);
        io.Single(r.alpha, kUnit);
        io.Single(r.driftSpeed, kForward);
        io.Single(r.dropSpeed, kForward);
        io.Flag(r.fastFade);
        io.Flag(r.rises);
    }

    io.Small(w.level, 1, kLevels);
    io.Small(w.nextLevel, 0, kLevels);
    io.Int(w.opponentsThisLevel, 0, INT32_MAX);
    io.Flag(w.finalOpponentCalled);
    io.Flag(w.endReached);
    io.Single(w.beachEndX, kPosition);
    io.Single(w.caveEndX, kPosition);
    io.Flag(w.heroFrozen);
    io.Flag(w.bossSpawned);
    io.Flag(w.bossEngaged);
    io.Double(w.rescueDelay, kTimer);
    io.Single(w.fadeAlpha, kUnit);
    io.Flag(w.fadingIn);
    io.Double(w.heartRegainClock, kClock);
    io.Double(w.playTime, kClock);

    io.Single(w.cameraX, kPosition);
    io.Double(w.scrollDrift1, kClock);
    io.Double(w.scrollDrift2, kClock);
    io.Double(w.scrollDrift3, kClock);

    io.Word(w.randomState);
}
} // namespace state
