// The invariants of the game record.
#include "world_invariants.h"

#include <cmath>
#include <cstdio>

#include "client/client.h"

namespace {
// Returns from the enclosing function when `cond` is false, so it fits only in functions whose
// result can be built from a char buffer. The message arguments are evaluated only on failure, and
// snprintf cuts the text to 255 characters. The do/while makes the macro one statement that takes
// a semicolon.
#define RAVELMOOR_CHECK(cond, ...)                                                                                     \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            char buf[256];                                                                                             \
            std::snprintf(buf, sizeof buf, __VA_ARGS__);                                                               \
            return buf;                                                                                                \
        }                                                                                                              \
    } while (0)

// Returns the first broken rule with `name` in front, or an empty string. The slot, frame and fade
// ranges are tested after the finiteness loop, so a NaN fade-in is reported as a field that is not
// finite.
std::string CheckActor(const Actor& a, const char* name) {
    // The list is written by hand: a floating-point field added to Actor goes unchecked until it
    // is added here.
    const double values[] = {a.frameTimer,
                             a.x,
                             a.y,
                             a.jumpBaseY,
                             a.jumpAngle,
                             a.reach,
                             a.walkSpeed,
                             a.thinkDelayMin,
                             a.thinkDelayMax,
                             a.thinkDelay,
                             a.projectileX,
                             a.projectileY,
                             a.sparkOffsetX,
                             a.sparkOffsetY,
                             a.knockbackSpeed,
                             a.fallSpeed,
                             a.dashTime,
                             a.baseWalkSpeed,
                             a.dashClock,
                             a.dashInterval,
                             a.projectileTime,
                             a.fallDelay,
                             a.fadeIn,
                             a.shieldSwapTimer,
                             a.spellCooldown};
    for (const double v : values) {
        RAVELMOOR_CHECK(std::isfinite(v), "%s has a field that is not finite", name);
    }
    // -1 passes as well as the slots 0 to kSequenceSlots - 1.
    RAVELMOOR_CHECK(a.currentSequence >= -1 && a.currentSequence < kSequenceSlots, "%s plays slot %d", name,
                    a.currentSequence);
    // Unlike the slot range above, the upper end is inclusive: a position equal to kSequenceFrames
    // passes.
    RAVELMOOR_CHECK(a.framePosition >= 0 && a.framePosition <= kSequenceFrames, "%s at frame position %d", name,
                    a.framePosition);
    RAVELMOOR_CHECK(a.fadeIn >= 0.0 && a.fadeIn <= 1.0, "%s fade-in %g", name, a.fadeIn);
    // Covers every sequence the actor holds, not just the one in currentSequence.
    for (const AnimationSequence& s : a.sequences) {
        RAVELMOOR_CHECK(std::isfinite(s.frameDuration), "%s has a sequence with a duration that is not finite", name);
    }
    return {};
}
} // namespace

// Stops at the first broken rule, so the order of the checks decides which message is seen. It
// carries state between calls: the shown score is compared with that of the last call that passed.
std::string WorldInvariants::Check() {
    const GameWorld& w = World();
    RAVELMOOR_CHECK(w.hero.hitPoints >= 0 && w.hero.hitPoints <= 3, "hero has %d hearts", w.hero.hitPoints);
    RAVELMOOR_CHECK(w.level >= 1 && w.level <= 4, "level %d", w.level);
    // 0 is allowed here but not for the current level.
    RAVELMOOR_CHECK(w.nextLevel >= 0 && w.nextLevel <= 4, "next level %d", w.nextLevel);
    // A NaN fails both comparisons, so this range check needs no isfinite beside it.
    RAVELMOOR_CHECK(w.fadeAlpha >= 0.0f && w.fadeAlpha <= 1.0f, "fade opacity %g", static_cast<double>(w.fadeAlpha));
    for (const RemainsSlot& r : w.remains) {
        RAVELMOOR_CHECK(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.driftSpeed) &&
                            std::isfinite(r.dropSpeed),
                        "remains slot with a position that is not finite");
        RAVELMOOR_CHECK(r.alpha >= 0.0f && r.alpha <= 1.0f, "remains opacity %g", static_cast<double>(r.alpha));
    }
    const double clocks[] = {w.CountUpClock,     w.GameOverCountdown, w.FrameElapsed,      w.rescueDelay,
                             w.heartRegainClock, w.playTime,          w.cameraX,           w.scrollDrift1,
                             w.scrollDrift2,     w.scrollDrift3,      w.beachEndX,         w.caveEndX,
                             w.MousePointer.x,   w.MousePointer.y,    w.PointerAtUpdate.x, w.PointerAtUpdate.y};
    for (const double v : clocks) {
        RAVELMOOR_CHECK(std::isfinite(v), "a world clock or position is not finite");
    }
    // The finiteness loop above has already passed, so this message always prints a real number.
    RAVELMOOR_CHECK(w.FrameElapsed >= 0.0 && w.FrameElapsed <= 0.1, "frame step %g", w.FrameElapsed);
    // Pairs each actor with the name its message will carry. The pointers refer to the live
    // record, so nothing is copied.
    const struct {
        const Actor* actor;
        const char* name;
    } actors[] = {{&w.hero, "hero"},
                  {&w.opponent, "opponent"},
                  {&w.hitSpark, "hit spark"},
                  {&w.critterSplat, "splat"},
                  {&w.Isolene, "Isolene"},
                  {&w.bossFigure, "boss figure"},
                  {&w.stalactites[0], "stalactite 0"},
                  {&w.stalactites[1], "stalactite 1"},
                  {&w.stalactites[2], "stalactite 2"}};
    for (const auto& a : actors) {
        std::string why = CheckActor(*a.actor, a.name);
        if (!why.empty()) {
            return why;
        }
    }
    const std::int32_t score = GetScore();
    RAVELMOOR_CHECK(w.DisplayedScore <= score, "shown score %d above the score %d", w.DisplayedScore, score);
    RAVELMOOR_CHECK(w.DisplayedScore >= lastShown_, "shown score fell from %d to %d", lastShown_, w.DisplayedScore);
    RAVELMOOR_CHECK(score >= 0, "score %d", score);
    // Reached only when every rule held. After a failure the old value stays as the baseline. With
    // 125 stored, a shown score of 125 passes and 100 fails; the INT32_MIN start lets any first
    // value through.
    lastShown_ = w.DisplayedScore;
    return {};
}
