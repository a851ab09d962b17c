// The player's own screen when a game has ended: the last frame of the game
// dimmed, the final score, and two buttons, play again and quit.
#pragma once

#include <SDL.h>

#include <string>

class Renderer;
class TextDrawer;

class EndScreen {
public:
    enum Choice { None, PlayAgain, Quit };

    explicit EndScreen(int score) : score_(score) {}
    int score() const { return score_; }

    // Which button lies under a screen point.
    static Choice At(int x, int y);
    void hover(int x, int y) { hover_ = At(x, y); }
    // Draws over whatever the renderer's target holds (the last game frame).
    void draw(Renderer& renderer, TextDrawer& text) const;

private:
    int score_;
    Choice hover_ = None;
};
