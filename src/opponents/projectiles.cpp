// The thrown weapons (arrow, spear, spinning bottle): their launch from the
// thrower's hand, their flight along the ground, the strike on the hero and
// what it leaves (remains.cpp keeps the spent weapons).
//
// [SECTION] Weapons
// [SECTION] Launch, flight and strike
#include <cmath>
#include <cstdint>

#include "actors/actors.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
// [SECTION] Weapons --------------------------------------------------------------------------
// A weapon is idle once it has flown past this x.
constexpr float kSpentX = -308.0f;

enum class Leaves { Arrow, Spear, Splat };

struct Weapon {
    Kind kind;
    TextureRow texture;
    float speed; // px/s toward smaller x
    bool spins;
    Leaves leaves;
};

// The skeleton's bottle is what any other kind throws.
constexpr Weapon kWeapons[] = {
    {Kind::FireElf, kTexArrow, 350.0f, false, Leaves::Arrow},
    {Kind::NoseGoblin, kTexSpear, 400.0f, false, Leaves::Spear},
    {Kind::NoseGoblinShaman, kTexSpear, 360.0f, false, Leaves::Spear},
};
constexpr Weapon kBottle = {Kind::Skeleton, kTexBottle, 525.0f, true, Leaves::Splat};

const Weapon& WeaponOf(const Actor& a) {
    const Kind kind = KindOf(a);
    for (const Weapon& weapon : kWeapons) {
        if (weapon.kind == kind) {
            return weapon;
        }
    }
    return kBottle;
}

// The bottle turns through its four frames five times a second from its launch.
std::int32_t BottleFrame(double flightTime) {
    const double turn = std::fmod(std::trunc(flightTime * 5.0), 4.0);
    // A flight time no clock gives (negative, infinite, not a number) shows the first frame.
    if (!(turn >= 0.0 && turn < 4.0)) {
        return 0;
    }
    return static_cast<std::int32_t>(turn);
}
} // namespace

// [SECTION] Launch, flight and strike ----------------------------------------------------------
void LaunchProjectile(Actor& a) {
    const Kind kind = KindOf(a);
    a.projectileX = a.x;
    a.projectileY = a.y - 35.0f;
    if (kind == Kind::NoseGoblin || kind == Kind::NoseGoblinShaman) {
        a.projectileY = Random() % 2 == 0 ? a.y - 35.0f : a.y - 55.0f;
    }
    if (kind == Kind::NoseGoblinShaman) {
        a.spellCooldown = (Random() % 21 + 5) * 0.1;
    }
    a.projectileTime = 0.0;
}

void FlyProjectile(Actor& a) {
    GameWorld& w = World();
    const Actor& hero = w.hero;
    if (a.projectileX <= kSpentX) {
        return;
    }
    const float dt = static_cast<float>(w.FrameElapsed);
    const Weapon& weapon = WeaponOf(a);
    a.projectileX -= weapon.speed * dt;
    if (hero.hitPoints <= 0) {
        return;
    }
    const bool strikes =
        hero.x + 53.0f <= a.projectileX && a.projectileX <= hero.x + 86.0f && a.projectileY < hero.y - 10.0f;
    if (!strikes) {
        return;
    }
    ResolveHit(kHeightMedium, w.hero, false);
    switch (weapon.leaves) {
    case Leaves::Arrow:
    case Leaves::Spear:
        AddRemains(a.projectileX, a.projectileY, Texture(weapon.texture), 0, true, false);
        break;
    case Leaves::Splat:
        PlayCritterSplatAt(a.projectileX, a.projectileY);
        break;
    }
    // Parked left of and above every place the hero can be; it drifts on
    // unseen until it is spent.
    a.projectileX = 0.0f;
    a.projectileY = 0.0f;
}

// The world frame has put the weapon's view x into projectileX for this call.
void DrawProjectile() {
    GameWorld& w = World();
    Actor& opp = w.opponent;
    if (!(opp.projectileX > kSpentX)) {
        return;
    }
    const Weapon& weapon = WeaponOf(opp);
    std::int32_t frame = 0;
    if (weapon.spins) {
        opp.projectileTime += static_cast<float>(w.FrameElapsed);
        frame = BottleFrame(opp.projectileTime);
    }
    HostDrawSprite(Texture(weapon.texture), opp.projectileX, opp.projectileY, frame, 0xFFFFFFFFu);
}
