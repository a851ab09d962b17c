// A player that reads the world to choose its keys, for the tests that play
// whole games: it walks right, strikes at a height that gets through when the
// blow will land, and jumps barrels, weapons and falling stalactites.
#pragma once

#include <algorithm>
#include <cmath>

#include "actors/actors.h"
#include "hero/hero.h"
#include "ravelmoor/minigame.h"
#include "world/world.h"

// As a careful person with perfect eyes would play.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(IMiniGameClient* client) : client_(client) {}

    void Frame() {
        const GameWorld& w = World();
        const Actor& hero = w.hero;
        const Actor& opp = w.opponent;
        const bool stand = StandForBarrels(w);
        if (walking_ == stand) {
            client_->HandleKey(stand ? kMessageKeyUp : kMessageKeyDown, kKeyRight);
            walking_ = !stand;
        }
        if (hero.jumping == 0 && Threatened(w)) {
            Tap(kKeySpace);
        }
        if (opp.textureId == -1 || opp.hitPoints <= 0 || !HeroCanAct()) {
            return;
        }
        const float d = opp.x - hero.x;
        const Kind kind = KindOf(opp);
        if (kind == Kind::Bloodbat) {
            const float at = d - (opp.walkSpeed + Walk()) * kBlowDelay;
            if (at > 95.0f && at < 150.0f) {
                Tap(KeyFor(opp.vulnerableMask));
            }
            return;
        }
        if (opp.isObstacle != 0 || d > opp.reach) {
            return;
        }
        // A shield that swaps before the blow lands would block it.
        if (IsShieldedGobbler(kind) && opp.shieldSwapTimer < kBlowDelay + 0.05) {
            return;
        }
        // The pirate is hurt only when the blow lands inside his own attack.
        if (kind == Kind::GobblerPirate && !(CurrentSequenceIs(opp, "Attack") && opp.framePosition == 0)) {
            return;
        }
        const std::int32_t mask = kind == Kind::GobblerShieldLow    ? kHeightHigh
                                  : kind == Kind::GobblerShieldHigh ? kHeightLow
                                                                    : opp.vulnerableMask;
        Tap(KeyFor(mask));
    }

private:
    // A blow lands 22 frames of 1/60 s after the key: three frames of 0.12 s.
    static constexpr float kBlowDelay = 22.0f / 60.0f;

    float Walk() const { return walking_ ? 130.0f : 0.0f; }
    static std::uint32_t KeyFor(std::int32_t mask) {
        if ((mask & kHeightHigh) != 0) {
            return kKeyA;
        }
        return (mask & kHeightMedium) != 0 ? kKeyS : kKeyD;
    }
    void Tap(std::uint32_t key) {
        client_->HandleKey(kMessageKeyDown, key);
        client_->HandleKey(kMessageKeyUp, key);
    }
    // Seconds into a jump during which the hero is at least `rise` px up.
    static bool UpDuring(float rise, double from, double to) {
        const double a = std::asin(std::min(1.0f, rise / 85.0f)) * 180.0 / 3.14159265 / 180.0;
        return from >= a + 0.01 && to <= 1.0 - a - 0.01;
    }
    static float TouchX(const Actor& opp, const Actor& hero) {
        float tx = opp.x;
        if (opp.x <= hero.x && opp.copyCount > 0) {
            tx += static_cast<float>(opp.copyGap1 + (opp.copyCount > 1 ? opp.copyGap2 : 0));
        }
        return tx;
    }
    // A barrel group wider than one jump is let past standing.
    static bool StandForBarrels(const GameWorld& w) {
        const Actor& opp = w.opponent;
        if (KindOf(opp) != Kind::Barrel || opp.obstacleStruck != 0 || opp.copyCount == 0) {
            return false;
        }
        const int span = opp.copyGap1 + (opp.copyCount > 1 ? opp.copyGap2 : 0);
        return span >= 100 && TouchX(opp, w.hero) > w.hero.x - 3.0f && opp.x - w.hero.x < 600.0f;
    }
    bool Threatened(const GameWorld& w) const {
        const Actor& hero = w.hero;
        const Actor& opp = w.opponent;
        if (opp.textureId != -1 && KindOf(opp) == Kind::Barrel && opp.obstacleStruck == 0) {
            const float v = opp.walkSpeed + Walk();
            const float ahead = TouchX(opp, hero) - hero.x;
            const double in = (ahead - 88.0f) / v;
            if (in > 0.15 && in < 0.2) {
                return true;
            }
        }
        if (opp.textureId != -1 && ThrowsWeapon(opp) && opp.projectileX > -308.0f && opp.projectileY > 0.0f) {
            const float v = WeaponSpeed(opp) + Walk();
            const float ahead = opp.projectileX - hero.x;
            const double in = (ahead - 86.0f) / v;
            const double out = (ahead - 53.0f) / v;
            if (in > 0.0 && UpDuring(395.0f - opp.projectileY - 10.0f, in, out) && in < 0.5) {
                return true;
            }
        }
        if (opp.textureId != -1 && ThrowsWeapon(opp) && CurrentSequenceIs(opp, "Attack")) {
            const AnimationSequence& s = opp.sequences[opp.currentSequence];
            if (s.hasHitFrame != 0 && opp.framePosition <= s.hitFrame) {
                const double launch =
                    (s.hitFrame - opp.framePosition) * s.frameDuration + (s.frameDuration - opp.frameTimer);
                const float v = WeaponSpeed(opp) + Walk();
                const double in = launch + (opp.x - hero.x - 86.0f) / v;
                if (in > 0.0 && in < 0.45 && UpDuring(45.0f, in, in + 33.0 / v)) {
                    return true;
                }
            }
        }
        if (w.level == 4) {
            for (const Actor& s : w.stalactites) {
                if (s.textureId == -1 || s.fallSpeed == 0.0f) {
                    continue;
                }
                // Follow the fall to the ground, where the hero must not stand under it.
                float y = s.y;
                float speed = s.fallSpeed;
                double t = 0.0;
                while (y < 331.0f && t < 3.0) {
                    y += speed / 60.0f;
                    speed += 200.0f / 60.0f;
                    t += 1.0 / 60.0;
                }
                const float at = s.x - (hero.x + Walk() * static_cast<float>(t));
                if (at >= 8.0f && at <= 77.0f && t < 0.3) {
                    return true;
                }
            }
        }
        return false;
    }
    static bool ThrowsWeapon(const Actor& opp) {
        const Kind k = KindOf(opp);
        return k == Kind::FireElf || k == Kind::Skeleton || k == Kind::NoseGoblin || k == Kind::NoseGoblinShaman;
    }
    static float WeaponSpeed(const Actor& opp) {
        switch (KindOf(opp)) {
        case Kind::FireElf:
            return 350.0f;
        case Kind::NoseGoblin:
            return 400.0f;
        case Kind::NoseGoblinShaman:
            return 360.0f;
        default:
            return 525.0f;
        }
    }

    IMiniGameClient* client_;
    bool walking_ = false;
};
