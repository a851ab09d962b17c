// screens/: the player's own screens over the game: the end screen with the
// best scores, the pause, the controls hint and the volume note.
//
// Each draws over whatever the raster holds: the player's copy of the game's
// last frame (the game's own picture is left as the game drew it), and each
// is drawn by the player alone, never sent to the game.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "play/scores.h"

class Raster;
class TextDrawer;

// The game's picture as it drew it, copied into `over` for the player's own
// screens to be drawn on there: the game's picture itself is left alone.
void CopyGameFrame(const Raster& game, Raster& over);

// The best scores as the end screen shows them.
struct ScoreBoard {
    enum Note {
        Placed,    // the game made the table, at `marked`
        NotPlaced, // a finished game below the ten best
        LeftEarly, // the exit button's 0: not a finished game, not entered
    } note = Placed;
    std::vector<ScoreEntry> entries;
    std::optional<std::size_t> marked;
    bool kept = true; // false when the table could not be written
};

// The end screen: the last frame of the game dimmed, the final score, the
// best scores with this game's entry marked (or why it has none), and two
// buttons, play again and quit.
class EndScreen {
public:
    enum Choice { None, PlayAgain, Quit };

    // Without a board (a run that keeps no scores) only the score is shown.
    explicit EndScreen(int score, std::optional<ScoreBoard> board = std::nullopt)
        : score_(score), board_(std::move(board)) {}
    int score() const { return score_; }

    // Which button lies under a screen point.
    static Choice At(int x, int y);
    void hover(int x, int y) { hover_ = At(x, y); }
    void draw(Raster& raster, TextDrawer& text) const;

private:
    void drawBoard(Raster& raster, TextDrawer& text) const;

    int score_;
    std::optional<ScoreBoard> board_;
    Choice hover_ = None;
};

// The pause: the frame dimmed, "Paused", and how to go on.
void DrawPauseScreen(Raster& raster, TextDrawer& text);

// The keys the controls hint names: the keyboard's keys for the game's walk,
// jump and strikes as the key map has them (a keys file may move them).
struct HintKeys {
    std::string left = "Left", right = "Right", jump = "Space";
    std::string high = "A", medium = "S", low = "D";
};

// The controls hint: the keys and the controller's buttons, over the floor of
// a game's first screen, clear of the hero and the scenery behind him.
void DrawControlsHint(Raster& raster, TextDrawer& text, const HintKeys& keys);

// The volume note in the top right corner: music and sounds from 0 to 100,
// or that the sound is off.
void DrawVolumeNote(Raster& raster, TextDrawer& text, int music, int sounds, bool muted);
