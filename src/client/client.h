// The roof of the module: the client object the host drives, start-up and
// the frame dispatch, the one room that calls all the others.
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h"
#include "world/world.h"

// [SECTION] Module state and start-up ---------------------------------------------------
// Puts the whole module back into its freshly loaded state: the record zeroed
// with its load defaults, no host, no fixed seed. Runs once at load.
void ApplyModuleLoadDefaults();
// The sixteen steps of start-up.
void InitializeGame(IMiniGameHost* host);
// Keeps the host pointer in the client object (start-up's first step).
void InitializeHostPointer(IMiniGameHost* host);
// Loads the 41 catalogue rows in order, each into its own handle.
void LoadTextureCatalogue(IMiniGameHost* host);
bool IsInitialized();
// The single client object that GetMiniGameClient hands out.
IMiniGameClient* TheClient();

// [SECTION] Frame dispatch -----------------------------------------------------------------
void RenderFrameSteps();
