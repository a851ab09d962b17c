// The game library linked into the core, as the run driver's module: the
// module's exports, and the one function that puts the whole module back as
// freshly loaded (a new game in the core, where no module is loaded again).
#include "core/linked_game.h"

#include "client/client.h"

const LinkedGame& TheLinkedGame() {
    static const LinkedGame game{TheClient, FixRandomSeed, SaveGameState, LoadGameState, ApplyModuleLoadDefaults};
    return game;
}
