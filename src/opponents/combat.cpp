// Blow resolution.
#include "client/client.h"
#include "opponents/opponents.h"

std::int32_t ResolveHit(std::int32_t, Actor&, bool) { return 0; }
void FinishOpponent() {}
void ShowCritterSplat(bool) {}
void SetUpHitSpark() {}
