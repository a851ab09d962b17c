// The end-of-game screen, drawn with plain rectangles and the player's text.
#include "window/end_screen.h"

#include "media/text_drawer.h"
#include "render/renderer.h"

namespace {
constexpr SDL_Rect kPanel{200, 170, 400, 260};
constexpr SDL_Rect kPlayAgain{230, 340, 160, 50};
constexpr SDL_Rect kQuit{410, 340, 160, 50};

bool Inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

void Fill(SDL_Renderer* r, const SDL_Rect& rect, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_RenderFillRect(r, &rect);
}
} // namespace

EndScreen::Choice EndScreen::At(int x, int y) {
    if (Inside(kPlayAgain, x, y)) {
        return PlayAgain;
    }
    if (Inside(kQuit, x, y)) {
        return Quit;
    }
    return None;
}

void EndScreen::draw(Renderer& renderer, TextDrawer& text) const {
    SDL_Renderer* r = renderer.sdl();
    renderer.setClip(0, 0, kScreenWidth, kScreenHeight);
    SDL_RenderSetClipRect(r, nullptr);
    Fill(r, SDL_Rect{0, 0, kScreenWidth, kScreenHeight}, 0, 0, 0, 140);
    Fill(r, kPanel, 240, 226, 190, 240);
    Fill(r, SDL_Rect{kPanel.x, kPanel.y, kPanel.w, 4}, 90, 58, 26, 255);
    Fill(r, kPlayAgain, hover_ == PlayAgain ? 70 : 50, hover_ == PlayAgain ? 150 : 120, 60, 255);
    Fill(r, kQuit, hover_ == Quit ? 190 : 160, 50, 40, 255);

    const int cx = kPanel.x + kPanel.w / 2;
    text.drawCentred(renderer, text.words("Player_GameOver"), cx, kPanel.y + 24, 32, true, 0xFF3A2410);
    text.drawCentred(renderer, text.words("Player_FinalScore|" + std::to_string(score_)), cx, kPanel.y + 90, 26, false,
                     0xFF000000);
    text.drawCentred(renderer, text.words("Player_PlayAgain"), kPlayAgain.x + kPlayAgain.w / 2, kPlayAgain.y + 13, 20,
                     true, 0xFFFFFFFF);
    text.drawCentred(renderer, text.words("Player_Quit"), kQuit.x + kQuit.w / 2, kQuit.y + 13, 20, true, 0xFFFFFFFF);
    text.drawCentred(renderer, text.words("Player_EndKeys"), cx, kPanel.y + kPanel.h - 30, 14, false, 0xFF5A3A1A);
}
