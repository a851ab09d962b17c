// The hero: set-up, keyboard control, the update slot that stores the frame
// step, walks him and watches the level-end zone and marks.
#pragma once

#include <cstdint>

#include "ravelmoor/minigame.h" // the key messages and codes

void SetUpHero();
bool HandleKey(std::uint32_t message, std::uint32_t key);
bool HeroCanAct();
bool UpdateHero(double elapsed);
