// The roof of the module: the client object the host drives, start-up and
// the frame dispatch, the one room that calls all the others.
#pragma once

#include <cstddef>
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
// The client object as at module load: no host, the score word of 0.
void ResetClientState();
// Loads the 41 catalogue rows in order, each into its own handle.
void LoadTextureCatalogue(IMiniGameHost* host);
bool IsInitialized();
// The single client object that GetMiniGameClient hands out.
IMiniGameClient* TheClient();

// [SECTION] Frame dispatch -----------------------------------------------------------------
void RenderFrameSteps();

// [SECTION] Savestates -------------------------------------------------------------------
// A state's header: four little-endian words, then the fields (state.cpp).
constexpr std::uint32_t kStateMagic = 0x54534D52u; // "RMST" in byte order
constexpr std::uint32_t kStateVersion = 1;
constexpr std::size_t kStateHeaderSize = 16;
constexpr std::size_t kStateVersionOffset = 4;
constexpr std::size_t kStateSizeOffset = 8;
constexpr std::size_t kStateChecksumOffset = 12;

// The size of every state of this version.
std::size_t GameStateSize();
// The two exports' work (export.cpp hands them out).
std::size_t SaveGameState(void* buffer, std::size_t capacity);
bool LoadGameState(const void* data, std::size_t size);
// The CRC-32 a state's header carries: of all `size` bytes, with the checksum
// word taken as zero.
std::uint32_t StateChecksum(const void* state, std::size_t size);
