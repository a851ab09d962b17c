// Levels: the new game, the world frame with its fixed order, level
// completion and the fade, regained hearts, the scenery rows and the skull
// cave with its stalactites, boss figure and rescue.
#pragma once

// [SECTION] Flow
void StartNewGame();
void RunWorldFrame();

// [SECTION] Scenery
void DrawBackgrounds();
void DrawForegrounds();

// [SECTION] Skull cave
void SetUpIsolene();
void SetUpStalactites();
void SetUpBossFigure();
void RunCaveCharacters();
void RunStalactites();
// The cave's end mark as the hero's walk sets it: caveEndX from the hero's x,
// Isolene and the boss figure placed there.
void SetCaveEndMark(float heroX);
