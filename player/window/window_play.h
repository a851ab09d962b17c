// Game after game in the window: the window's events as the game's keys and
// mouse, one Update and RenderFrame per displayed frame with the player's,
// the autopilot's or a replay's input (recorded if asked), the end-of-game
// screen with play again, and screenshots and states of the frames asked
// for. Around the game: the pause, the controllers, the volume keys, the
// controls hint, the best scores, the quick slot and the rewind.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "options.h"
#include "screens/screens.h"
#include "window/volume.h"
#include "window/window_comforts.h"
#include "window/window_events.h"
#include "window/window_game.h"
#include "window/window_states.h"

class NoteOnce;

// A one-line complaint on stderr, under the player's name.
void WindowFail(const std::string& message);

class WindowPlay {
public:
    explicit WindowPlay(const WindowParts& parts);
    ~WindowPlay();
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    // Plays until the window closes, Escape or Quit is chosen, the frames
    // asked for are shown or the replay is over; then finishes the recording,
    // stops the sound and unloads the game.
    void run();
    int status() const { return game_.driver.status() != 0 ? game_.driver.status() : status_; }
    // The score the last ended game handed over, if a game ended.
    std::optional<int> lastScore() const { return lastScore_; }
    // Whether that game was finished rather than left by the exit button.
    bool lastFinished() const { return lastFinished_; }
    // The volume as the player left it, and whether the keys changed it.
    const Volume& volume() const { return comforts_.volume(); }
    bool volumeChanged() const { return comforts_.volumeChanged(); }

private:
    // Games: starting one, playing again.
    void startGame();
    bool startAgain();
    // The frame step.
    double clock();
    void stepGame(double elapsed);
    void endGame(bool finished);
    std::optional<ScoreBoard> keepScore(int score, bool finished);
    void drawEndScreen();
    void takeScreenshots(const Raster& shown);
    void pace(Uint32 frameStart) const;

    // What the window's parts share, and the parts: the savestates
    // (window_states.cpp), the player's comforts (window_comforts.cpp) and
    // the events (window_events.cpp), which hand the others what is theirs.
    WindowGame game_;
    WindowStates states_;
    WindowComforts comforts_;
    WindowEvents events_;

    const Options& o_; // as the run settled them
    NoteOnce& notes_;
    std::optional<ScoreBoard> board_; // what the game's first end showed of the table
    bool entered_ = false;            // the game is in the table
    const double ticks_;
    std::optional<int> lastScore_;
    bool lastFinished_ = false;
    int status_ = 0;
    const std::string scoresPath_; // "" when the run keeps no scores
};
