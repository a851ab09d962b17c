// The skull cave: Isolene and the boss waiting at the cave's end, the rescue
// that closes the level, and the three stalactites that drop from the roof
// around the hero and grow back somewhere else on the stretch in view.
//
// [SECTION] Set-up
// [SECTION] The cave's end
// [SECTION] Stalactites
#include <cmath>
#include <cstdint>

#include "actors/actors.h"
#include "levels/levels.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
const std::string kKiss = "Media\\Receive_Kiss_Tobrin.wav";

constexpr float kGroundY = 395.0f;
constexpr float kRoofY = 64.0f;
constexpr int kStalactiteCount = 3;

bool Present(const Actor& a) {
    return a.textureId != -1;
}

// Both stalactite sequences: the roof shimmer and the shattering on the floor.
void DefineStalactiteSequences(Actor& s) {
    DefineSequence(s, "Idle", 0.1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    DefineSequence(s, "Impact", 0.1, -1, 1, 11, 12, 13, 14, 15);
}
} // namespace

// [SECTION] Set-up ----------------------------------------------------------------------
void SetUpIsolene() {
    Actor& isolene = World().Isolene;
    ResetActor(isolene, Texture(kTexIsolene));
    DefineSequence(isolene, "Idle", 0.2, 0, 1, 0, 1, 2, 3);
    DefineSequence(isolene, "Smile", 0.2, -1, 1, 4, 5, 6, 7);
    PlaySequenceNamed(isolene, "Idle");
}

void SetUpStalactites() {
    GameWorld& w = World();
    for (int i = 0; i < kStalactiteCount; ++i) {
        Actor& s = w.stalactites[i];
        ResetActor(s, Texture(kTexStalactite));
        SetPosition(s, 400.0f + 200.0f * static_cast<float>(i), kRoofY);
        DefineStalactiteSequences(s);
        PlaySequenceNamed(s, "Idle");
        s.fallDelay = Random() % 9 + 4;
        // Each starts somewhere in its shimmer, so the three never flicker in step.
        const int r = Random() % 11;
        const std::int32_t idle = FindSequence(s, "Idle");
        if (idle >= 0) {
            s.framePosition = r;
            s.currentFrame = s.sequences[idle].frames[r];
        }
    }
}

void SetUpBossFigure() {
    Actor& figure = World().bossFigure;
    ResetActor(figure, Texture(kTexMalvek));
    DefineBossSequences(figure);
    PlaySequenceNamed(figure, "Idle");
}

// [SECTION] The cave's end ----------------------------------------------------------------
void SetCaveEndMark(float heroX) {
    GameWorld& w = World();
    // Whole pixels: the hero's x truncated first. Truncating the float itself
    // gives the same mark as an integer would, for any x.
    w.caveEndX = std::trunc(heroX) + 1800.0f;
    SetPosition(w.Isolene, w.caveEndX - 80.0f, kGroundY);
    SetPosition(w.bossFigure, w.caveEndX - 225.0f, kGroundY);
}

namespace {
// Once the boss is beaten and the hero stands before her, Isolene smiles,
// three hearts rise from her and the level is over after a short wait.
void CheckRescue() {
    GameWorld& w = World();
    Actor& isolene = w.Isolene;
    if (!(w.nextLevel == 0 && w.finalOpponentCalled != 0 && w.cameraX >= w.caveEndX - 340.0f && !Present(w.opponent))) {
        return;
    }
    w.rescueDelay = 3.0;
    if (isolene.currentSequence != FindSequence(isolene, "Smile")) {
        HostPlaySound(kKiss);
        PlaySequenceNamed(isolene, "Smile");
    }
    w.nextLevel = 1;
    const TextureId heart = Texture(kTexHeart);
    AddRemains(isolene.x + 15.0f, isolene.y - 35.0f, heart, 0, false, true);
    AddRemains(isolene.x + 65.0f, isolene.y - 50.0f, heart, 0, false, true);
    AddRemains(isolene.x + 115.0f, isolene.y - 65.0f, heart, 0, false, true);
}
} // namespace

void RunCaveCharacters() {
    GameWorld& w = World();
    if (Present(w.Isolene)) {
        UpdateActor(w.Isolene);
        DrawActor(w.Isolene);
    }
    // Once the final opponent is called the fighting boss takes the figure's place.
    if (w.finalOpponentCalled == 0 && Present(w.bossFigure)) {
        UpdateActor(w.bossFigure);
        DrawActor(w.bossFigure);
    }
    CheckRescue();
}

// [SECTION] Stalactites -------------------------------------------------------------------
namespace {
// Whole pixels of a position, for the respawn window. Values no walk can reach
// (beyond a trillion pixels, infinite or not a number) are held at a bound, so
// the window's sums stay far inside 64 bits.
std::int64_t WholePixels(double v) {
    constexpr double kBound = 1e12;
    if (!(v == v)) {
        return 0;
    }
    if (v > kBound) {
        return static_cast<std::int64_t>(kBound);
    }
    if (v < -kBound) {
        return -static_cast<std::int64_t>(kBound);
    }
    return static_cast<std::int64_t>(v);
}
} // namespace

void RespawnStalactite(Actor& s) {
    GameWorld& w = World();
    ResetActor(s, Texture(kTexStalactite));
    // The stretch of the level now on screen...
    std::int64_t a = WholePixels(w.hero.x - 180.0f);
    std::int64_t b = a + 800;
    // ...kept short of the cave's end, or of 4900 before the end is marked.
    const float limit = w.caveEndX != 0.0f ? w.caveEndX - 180.0f : 4900.0f;
    const std::int64_t overshoot = WholePixels(static_cast<float>(b) - limit);
    if (overshoot > 0) {
        a -= overshoot;
        b -= overshoot;
    } else if (a < 0) {
        b -= a;
        a = 0;
    }
    const std::int64_t x = a + Random() % (b - a + 1);
    SetPosition(s, static_cast<float>(x), kRoofY);
    DefineStalactiteSequences(s);
    PlaySequenceNamed(s, "Idle");
    s.fallDelay = Random() % 8 + 3;
}

void RunStalactites() {
    GameWorld& w = World();
    for (Actor& s : w.stalactites) {
        if (!Present(s)) {
            continue;
        }
        if (s.fallSpeed != 0.0f) {
            // Falling: no animation, it keeps the frame it was released with.
            StepActor(s);
            if (Present(s)) {
                DrawActor(s);
            }
            continue;
        }
        if (s.fallDelay != 0.0) {
            s.fallDelay -= static_cast<float>(w.FrameElapsed);
            if (s.fallDelay <= 0.0) {
                s.fallDelay = 0.0;
                s.fallSpeed = 0.1f; // released: it falls from the next frame on
            }
        }
        UpdateActor(s);
        if (!Present(s)) {
            // Its impact has played out: it grows back at once somewhere in view.
            RespawnStalactite(s);
        }
        DrawActor(s);
    }
}
