// Rectangles for the player's own screens.
#include "screens/panels.h"

#include "render/renderer.h"

// Lifts the clip and paints blended rectangles for the player's screens. OpenScreen resets both
// the Renderer's clip, which drawOverlay reads, and SDL's own, which limits Fill and Dim, so it
// comes first.
void OpenScreen(Renderer& renderer) {
    renderer.useWholeScreen();
    SDL_RenderSetClipRect(renderer.sdl(), nullptr);
}

void Fill(SDL_Renderer* r, const SDL_Rect& rect, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_RenderFillRect(r, &rect);
}

void Dim(SDL_Renderer* r, Uint8 alpha) {
    Fill(r, SDL_Rect{0, 0, kScreenWidth, kScreenHeight}, 0, 0, 0, alpha);
}
