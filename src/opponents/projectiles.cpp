// The thrown weapons (arrow, spear, spinning bottle): their launch from the
// thrower's hand, their flight along the ground, the strike on the hero and
// what it leaves; and the five remains slots of fading sprites: bodies, rising
// hearts, spent arrows and spears, and a struck bat that drifts on as it drops.
//
// [SECTION] Weapons
// [SECTION] Launch, flight and strike
// [SECTION] Remains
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

// [SECTION] Remains --------------------------------------------------------------------------------
void ClearRemains() {
    for (RemainsSlot& r : World().remains) {
        r.texture = -1;
    }
}

void AddRemains(float x, float y, TextureId texture, std::int32_t frame, bool fastFade, bool rises) {
    GameWorld& w = World();
    for (RemainsSlot& r : w.remains) {
        if (r.texture != -1) {
            continue;
        }
        r.texture = texture;
        r.frame = frame;
        r.x = x;
        r.y = y;
        r.alpha = 1.0f;
        r.fastFade = fastFade ? 1 : 0;
        r.rises = rises ? 1 : 0;
        r.dropSpeed = 0.0f;
        // A bat's body keeps the pace it flew at.
        r.driftSpeed = KindOf(texture) == Kind::Bloodbat ? w.opponent.walkSpeed : 0.0f;
        return;
    }
}

void FadeRemains() {
    GameWorld& w = World();
    const float dt = static_cast<float>(w.FrameElapsed);
    for (RemainsSlot& r : w.remains) {
        r.alpha -= (r.fastFade != 0 ? 2.0f : 0.5f) * dt;
        if (r.rises != 0) {
            r.y -= 60.0f * dt;
        }
        if (r.alpha <= 0.0f) {
            r.alpha = 0.0f;
            r.texture = -1;
        }
    }
}

namespace {
void DrawSlot(const RemainsSlot& r) {
    const float screenX = (r.x + 180.0f) - World().hero.x;
    HostDrawSprite(r.texture, screenX, r.y, r.frame, WhiteWithOpacity(r.alpha));
}

bool IsBatBody(const RemainsSlot& r) {
    return r.texture != -1 && KindOf(r.texture) == Kind::Bloodbat;
}
} // namespace

void DrawRemains() {
    for (const RemainsSlot& r : World().remains) {
        if (r.texture != -1 && !IsBatBody(r)) {
            DrawSlot(r);
        }
    }
}

// A struck bat falls in front of the hero, gaining 400 px/s every second.
void DrawFallingRemains() {
    GameWorld& w = World();
    const float dt = static_cast<float>(w.FrameElapsed);
    for (RemainsSlot& r : w.remains) {
        if (!IsBatBody(r)) {
            continue;
        }
        r.dropSpeed += 400.0f * dt;
        r.x -= r.driftSpeed * dt;
        r.y += r.dropSpeed * dt;
        DrawSlot(r);
    }
}
