// The new game and the world frame.
#include "client/client.h"
#include "levels/levels.h"

void StartNewGame() {
    GameWorld& w = World();
    SeedRandomFromClock();
    w.GameMode = kPlaying;
}
void RunWorldFrame() {}
