// Levels: the new game, the world frame with its fixed order, level
// completion and the fade, regained hearts, the scenery rows and the skull
// cave with its stalactites, boss figure and rescue.
#pragma once

struct Actor;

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
// A stalactite whose impact has played out grows back on the stretch of the
// level in view, short of the cave's end (or of x 4900 before it is marked).
void RespawnStalactite(Actor& stalactite);
// The cave's end mark as the hero's walk sets it: caveEndX from the hero's x,
// Isolene and the boss figure placed there.
void SetCaveEndMark(float heroX);
