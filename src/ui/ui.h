// Screen furniture over the world: the exit button and the mouse, the HUD
// (title, score line, label, hearts) and the pointer drawn last of all.
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h" // the mouse messages
#include "world/world.h"

// [SECTION] Button and mouse
bool ButtonContains(const ScreenButton& button, float px, float py);
void DrawButton(const ScreenButton& button);
void UpdateButtons();
bool HandleMouse(std::uint32_t message, std::int32_t x, std::int32_t y);

// [SECTION] HUD and pointer
void DrawHud();
void DrawPointer();
