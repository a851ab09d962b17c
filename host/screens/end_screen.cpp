// The end-of-game screen, drawn with plain rectangles and the player's text.
#include "screens/screens.h"

#include "media/text_drawer.h"
#include "render/renderer.h"
#include "screens/panels.h"

namespace {
// Paints the final score, the score table and two buttons over a dimmed frame, and tells which
// button a point is on. Drawing runs from back to front, because each fill blends over what is
// there: dimming, panel, buttons, then text. At and draw use the same button rectangles, so moving
// one moves both its picture and its click area. hover stores the result of At, and the next draw
// brightens that button.
constexpr SDL_Rect kPanel{170, 36, 460, 528};
constexpr SDL_Rect kPlayAgain{230, 444, 160, 50};
constexpr SDL_Rect kQuit{410, 444, 160, 50};
constexpr int kBoardTop = kPanel.y + 140, kRowHeight = 22;
// The table's three columns: place, score and date, each centred here.
constexpr int kPlaceX = 270, kScoreX = 390, kDateX = 520;

// Right and bottom edges are outside: kPlayAgain takes x from 230 to 389, and 390 is a miss.
bool Inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

const char* NoteKey(ScoreBoard::Note note) {
    switch (note) {
    case ScoreBoard::Placed:
        return "Player_ScorePlaced";
    case ScoreBoard::NotPlaced:
        return "Player_ScoreNotPlaced";
    case ScoreBoard::LeftEarly:
        return "Player_ScoreLeftEarly";
    }
    // Reached only by a value that is not one of the enumerators; a new one needs its own case
    // above.
    return "";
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
    OpenScreen(renderer);
    Dim(r, 140);
    Fill(r, kPanel, 240, 226, 190, 240);
    Fill(r, SDL_Rect{kPanel.x, kPanel.y, kPanel.w, 4}, 90, 58, 26, 255);
    Fill(r, kPlayAgain, hover_ == PlayAgain ? 70 : 50, hover_ == PlayAgain ? 150 : 120, 60, 255);
    Fill(r, kQuit, hover_ == Quit ? 190 : 160, 50, 40, 255);

    const int cx = kPanel.x + kPanel.w / 2;
    text.drawCentred(renderer, text.words("Player_GameOver"), cx, kPanel.y + 18, 32, true, 0xFF3A2410);
    text.drawCentred(renderer, text.words("Player_FinalScore|" + std::to_string(score_)), cx, kPanel.y + 64, 26, false,
                     0xFF000000);
    // Without a board the panel keeps its size and the buttons their place; the middle stays bare.
    if (board_) {
        drawBoard(renderer, text);
    }
    text.drawCentred(renderer, text.words("Player_PlayAgain"), kPlayAgain.x + kPlayAgain.w / 2, kPlayAgain.y + 13, 20,
                     true, 0xFFFFFFFF);
    text.drawCentred(renderer, text.words("Player_Quit"), kQuit.x + kQuit.w / 2, kQuit.y + 13, 20, true, 0xFFFFFFFF);
    text.drawCentred(renderer, text.words("Player_EndKeys"), cx, kPanel.y + kPanel.h - 30, 14, false, 0xFF5A3A1A);
}

// What became of this game's score, then the ten best with its row marked.
void EndScreen::drawBoard(Renderer& renderer, TextDrawer& text) const {
    const ScoreBoard& b = *board_;
    const int cx = kPanel.x + kPanel.w / 2;
    // marked counts from 0 and places from 1, so index 0 is shown as place 1. With no marked row
    // the part after the bar is empty.
    const std::string place = b.marked ? std::to_string(*b.marked + 1) : std::string();
    text.drawCentred(renderer, text.words(std::string(NoteKey(b.note)) + "|" + place), cx, kPanel.y + 100, 15, false,
                     0xFF5A3A1A);
    if (!b.kept) {
        text.drawCentred(renderer, text.words("Player_ScoresNotKept"), cx, kPanel.y + 118, 13, false, 0xFF8A2A1A);
    }
    text.drawCentred(renderer, text.words("Player_BestScores"), cx, kBoardTop, 18, true, 0xFF3A2410);
    if (b.entries.empty()) {
        text.drawCentred(renderer, text.words("Player_NoScores"), cx, kBoardTop + 32, 15, false, 0xFF5A3A1A);
        return;
    }
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        // Rows start at 206 and step by 22, so the tenth is at 404 and its highlight ends at 424,
        // clear of the buttons at 444. More rows or a taller kRowHeight would run into them.
        const int y = kBoardTop + 30 + static_cast<int>(i) * kRowHeight;
        const bool marked = b.marked && *b.marked == i;
        if (marked) {
            // Filled before the row's text is drawn, or it would cover it.
            Fill(renderer.sdl(), SDL_Rect{kPanel.x + 30, y - 2, kPanel.w - 60, kRowHeight}, 250, 196, 90, 255);
        }
        const std::uint32_t ink = marked ? 0xFF000000 : 0xFF3A2410;
        text.drawCentred(renderer, text.words("Player_ScorePlace|" + std::to_string(i + 1)), kPlaceX, y, 15, marked,
                         ink);
        text.drawCentred(renderer, std::to_string(b.entries[i].score), kScoreX, y, 15, marked, ink);
        text.drawCentred(renderer, b.entries[i].date, kDateX, y, 15, marked, ink);
    }
}
