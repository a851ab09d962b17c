// The skull cave.
#include "client/client.h"
#include "levels/levels.h"

void SetUpIsolene() {}
void SetUpStalactites() {}
void SetUpBossFigure() {}
void RunCaveCharacters() {}
void RunStalactites() {}
void SetCaveEndMark(float) {}
