// Opponent kinds, the roster and spawning.
#include "client/client.h"
#include "opponents/opponents.h"

bool SpawnOpponent() { return false; }
TextureId TextureForRosterCode(std::int32_t) { return -1; }
void SetThinkDelayRange(double, double) {}
void RerollThinkDelay(Actor&) {}
void SetHitFrame(std::int32_t, Actor&, std::int32_t, std::int32_t) {}
void DefineBossSequences(Actor&) {}
