// What the player's own screens are drawn with (the end screen, the pause,
// the controls hint, the volume note): plain rectangles over the 800 x 600
// screen, blended, with nothing of the game's clip left on.
#pragma once

#include <SDL.h>

class Renderer;

// The whole screen open for drawing: the game's clip lifted.
void OpenScreen(Renderer& renderer);
void Fill(SDL_Renderer* r, const SDL_Rect& rect, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha);
// The whole screen darkened, for a screen of the player's over the game.
void Dim(SDL_Renderer* r, Uint8 alpha);
