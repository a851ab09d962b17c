// The end-of-game screen, drawn with plain rectangles and the player's text.
#include "screens/screens.h"

#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/panels.h"

namespace {
// Paints the final screen of a game and tells which of its two buttons a point hits. The same
// button rectangles serve the drawing and the hit test, so a button lights up exactly where it can
// be chosen. Drawing runs from back to front: the dimmed frame, the panel, the buttons, then the
// text, with the score table added only when there is a board. Drawing changes nothing in the
// screen's own state; the hover choice is set beforehand.
constexpr PixelRect kPanel{170, 36, 460, 528};
constexpr PixelRect kPlayAgain{230, 444, 160, 50};
constexpr PixelRect kQuit{410, 444, 160, 50};
constexpr int kBoardTop = kPanel.y + 140, kRowHeight = 22;
// The table's three columns: place, score and date, each centred here.
constexpr int kPlaceX = 270, kScoreX = 390, kDateX = 520;

const char* NoteKey(ScoreBoard::Note note) {
    switch (note) {
    case ScoreBoard::Placed:
        return "Player_ScorePlaced";
    case ScoreBoard::NotPlaced:
        return "Player_ScoreNotPlaced";
    case ScoreBoard::LeftEarly:
        return "Player_ScoreLeftEarly";
    }
    return "";
}
} // namespace

EndScreen::Choice EndScreen::At(int x, int y) {
    // Right and bottom edges are exclusive: x from 230 to 389 is the first button, 410 to 569 the
    // second, and the gap between them gives None.
    if (Inside(kPlayAgain, x, y)) {
        return PlayAgain;
    }
    if (Inside(kQuit, x, y)) {
        return Quit;
    }
    return None;
}

void EndScreen::draw(Raster& raster, TextDrawer& text) const {
    // Must come first, because it also lifts the game's clip, which could otherwise cut off parts
    // of the panel.
    Dim(raster, 140);
    raster.fillRect(kPanel, kPanelPaper);
    raster.fillRect(PixelRect{kPanel.x, kPanel.y, kPanel.w, 4}, kPanelRule);
    raster.fillRect(kPlayAgain, hover_ == PlayAgain ? 0xFF46963C : 0xFF32783C);
    raster.fillRect(kQuit, hover_ == Quit ? 0xFFBE3228 : 0xFFA03228);

    const int cx = kPanel.x + kPanel.w / 2;
    text.drawCentred(raster, text.words("Player_GameOver"), cx, kPanel.y + 18, 32, true, 0xFF3A2410);
    text.drawCentred(raster, text.words("Player_FinalScore|" + std::to_string(score_)), cx, kPanel.y + 64, 26, false,
                     0xFF000000);
    if (board_) {
        drawBoard(raster, text);
    }
    text.drawCentred(raster, text.words("Player_PlayAgain"), kPlayAgain.x + kPlayAgain.w / 2, kPlayAgain.y + 13, 20,
                     true, 0xFFFFFFFF);
    text.drawCentred(raster, text.words("Player_Quit"), kQuit.x + kQuit.w / 2, kQuit.y + 13, 20, true, 0xFFFFFFFF);
    text.drawCentred(raster, text.words("Player_EndKeys"), cx, kPanel.y + kPanel.h - 30, 14, false, 0xFF5A3A1A);
}

// What became of this game's score, then the ten best with its row marked.
void EndScreen::drawBoard(Raster& raster, TextDrawer& text) const {
    const ScoreBoard& b = *board_;
    const int cx = kPanel.x + kPanel.w / 2;
    // The mark counts from 0 and the shown place from 1, so a mark of 0 reads "1". Without a mark
    // the place is empty, but the key still ends with its separator.
    const std::string place = b.marked ? std::to_string(*b.marked + 1) : std::string();
    text.drawCentred(raster, text.words(std::string(NoteKey(b.note)) + "|" + place), cx, kPanel.y + 100, 15, false,
                     0xFF5A3A1A);
    if (!b.kept) {
        text.drawCentred(raster, text.words("Player_ScoresNotKept"), cx, kPanel.y + 118, 13, false, 0xFF8A2A1A);
    }
    text.drawCentred(raster, text.words("Player_BestScores"), cx, kBoardTop, 18, true, 0xFF3A2410);
    if (b.entries.empty()) {
        text.drawCentred(raster, text.words("Player_NoScores"), cx, kBoardTop + 32, 15, false, 0xFF5A3A1A);
        return;
    }
    for (std::size_t i = 0; i < b.entries.size(); ++i) {
        // The first row's text starts at y 206 and the tenth's at 404, whose band ends at 424, 20
        // pixels above the buttons. Further rows would run into them.
        const int y = kBoardTop + 30 + static_cast<int>(i) * kRowHeight;
        const bool marked = b.marked && *b.marked == i;
        if (marked) {
            // The band is opaque, so it has to be filled before the row's text.
            raster.fillRect(PixelRect{kPanel.x + 30, y - 2, kPanel.w - 60, kRowHeight}, 0xFFFAC45A);
        }
        const std::uint32_t ink = marked ? 0xFF000000 : 0xFF3A2410;
        text.drawCentred(raster, text.words("Player_ScorePlace|" + std::to_string(i + 1)), kPlaceX, y, 15, marked, ink);
        text.drawCentred(raster, std::to_string(b.entries[i].score), kScoreX, y, 15, marked, ink);
        text.drawCentred(raster, b.entries[i].date, kDateX, y, 15, marked, ink);
    }
}
