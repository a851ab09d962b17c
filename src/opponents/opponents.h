// Opponents and combat: the roster and per-kind set-up, the behaviour step,
// what an attack's hit frame does (strike sounds, throws, blows) with the two
// range tests, blow resolution, thrown weapons and the five fading remains
// slots. The actor hooks this room defines are declared in actors.h.
#pragma once

#include <cstdint>

#include "world/world.h"

// [SECTION] Roster and spawning
bool SpawnOpponent();
TextureId TextureForRosterCode(std::int32_t code);
void SetThinkDelayRange(double min, double max);
void RerollThinkDelay(Actor& a);
void SetHitFrame(std::int32_t slot, Actor& a, std::int32_t hitFrame, std::int32_t mask);
// Defines the boss's seven sequences (the fighting boss and the waiting figure).
void DefineBossSequences(Actor& a);

// [SECTION] Behaviour
void StepActor(Actor& a);
// The fire elf, the skeleton and the nose goblin throw at their hit frame;
// the shaman only once its spell has cooled down.
bool IsThrower(const Actor& a);

// [SECTION] Strikes
// Whether a melee blow reaches; measured between the opponent and the hero.
bool InStrikeRange(const Actor& attacker);
// Whether a thrower is near enough to attack: 450 px ahead of the hero.
bool InThrowRange(const Actor& a);

// [SECTION] Combat
std::int32_t ResolveHit(std::int32_t height, Actor& target, bool crushing);
void FinishOpponent();
void ShowCritterSplat(bool atHero);
void SetUpHitSpark();
// Adds points to the score; the sum stops at the largest score there is.
void AddPoints(std::int32_t points);
// The critter splat, set up afresh and started at (x, y).
void PlayCritterSplatAt(float x, float y);

// [SECTION] Thrown weapons and remains
// Puts the thrower's weapon at its hand.
void LaunchProjectile(Actor& a);
void ClearRemains();
void AddRemains(float x, float y, TextureId texture, std::int32_t frame, bool fastFade, bool rises);
void FadeRemains();
void DrawRemains();
void DrawFallingRemains();
void DrawProjectile();
// The weapon's flight and strike test: step 5 of the behaviour step.
void FlyProjectile(Actor& a);
