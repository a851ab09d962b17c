// The hero: set-up, keyboard control, the update slot that stores the frame
// step, walks him and watches the level-end zone and marks.
#pragma once

#include <cstdint>

constexpr std::uint32_t kMessageKeyDown = 256;
constexpr std::uint32_t kMessageKeyUp = 257;
constexpr std::uint32_t kKeyLeft = 37;
constexpr std::uint32_t kKeyRight = 39;
constexpr std::uint32_t kKeySpace = 32;
constexpr std::uint32_t kKeyA = 65;
constexpr std::uint32_t kKeyS = 83;
constexpr std::uint32_t kKeyD = 68;

void SetUpHero();
bool HandleKey(std::uint32_t message, std::uint32_t key);
bool HeroCanAct();
bool UpdateHero(double elapsed);
