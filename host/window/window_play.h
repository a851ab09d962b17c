// Game after game in the window: the window's events as the game's keys and
// mouse, one Update and RenderFrame per displayed frame with the player's,
// the autopilot's or a replay's input (recorded if asked), the end-of-game
// screen with play again, and screenshots and states of the frames asked
// for. Around the game: the pause, the controllers, the volume keys, the
// controls hint, the best scores, the quick slot and the rewind.
#pragma once

#include <SDL.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "options.h"
#include "play/run_driver.h"
#include "raster/raster.h"
#include "screens/screens.h"
#include "setup.h" // PlayerRun
#include "window/controller.h"
#include "window/volume.h"

class KeyMap;
class NoteOnce;
class SoundPlayer;
class TextDrawer;
struct WindowScreen;

// A one-line complaint on stderr, under the player's name.
void WindowFail(const std::string& message);

// What a run in the window plays with, all set up before its first game.
struct WindowParts {
    PlayerRun& run; // opened: the options settled, the module loaded
    const KeyMap& keys;
    WindowScreen& screen;
    NoteOnce& notes;
    Raster& raster; // the game draws into it
    TextDrawer& text;
    SoundPlayer& sound;
};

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
    int status() const { return run_.status() != 0 ? run_.status() : status_; }
    // The score the last ended game handed over, if a game ended.
    std::optional<int> lastScore() const { return lastScore_; }
    // Whether that game was finished rather than left by the exit button.
    bool lastFinished() const { return lastFinished_; }
    // The volume as the player left it, and whether the keys changed it.
    const Volume& volume() const { return volume_; }
    bool volumeChanged() const { return volumeChanged_; }

private:
    // Games: starting one, playing again.
    void startGame();
    bool startAgain();
    void releaseAll();
    // The window's events (window_events.cpp).
    void handleEvents();
    void keyDown(const SDL_KeyboardEvent& e);
    void keyUp(const SDL_KeyboardEvent& e);
    void mouseMotion(const SDL_MouseMotionEvent& e);
    void mouseButton(const SDL_MouseButtonEvent& e);
    void playerPressed();
    // The frame step.
    double clock();
    void stepGame(double elapsed);
    void endGame(bool finished);
    void leaveEndScreen();
    std::optional<ScoreBoard> keepScore(int score, bool finished);
    void drawEndScreen();
    void takeScreenshots(const Raster& shown);
    void pace(Uint32 frameStart) const;
    // The player's comforts (window_comforts.cpp): the pause, its own keys,
    // the controllers, and what it draws over the game.
    void setPaused(bool paused);
    void showPaused();
    bool playerKey(SDL_Keycode key);
    void autoPause(const SDL_WindowEvent& e);
    void padEvent(const SDL_Event& e);
    bool drawOverlays();
    // Savestates (window_states.cpp): the quick slot, the rewind, and the
    // notice that tells of them.
    bool stateKey(SDL_Keycode key, bool down);
    void showNotice(const std::string& key, const std::string& part = {});
    bool drawNotice(bool overOverlays);

    PlayerRun& run_;
    const Options& o_; // as the run settled them
    const KeyMap& keys_;
    WindowScreen& screen_;
    NoteOnce& notes_;
    Raster& raster_; // the game's picture, as it drew it
    Raster over_;    // a copy of it with the player's own screens over it
    TextDrawer& text_;
    SoundPlayer& sound_;
    // Only the player's own play takes keys and mouse from the window.
    const bool playerPlays_;

    std::optional<EndScreen> ended_;
    std::optional<ScoreBoard> board_; // what the game's first end showed of the table
    bool entered_ = false;            // the game is in the table
    std::set<int> held_;              // game keys down, released if the window loses focus
    bool running_ = true, playAgain_ = false;
    Uint64 last_ = 0;
    const double ticks_;
    std::optional<int> lastScore_;
    bool lastFinished_ = false;
    int status_ = 0;

    Controllers pads_;
    std::vector<PadAction> padActions_;
    Volume volume_;
    bool volumeChanged_ = false;
    Uint64 volumeNoteUntil_ = 0; // the volume note shows until this tick
    bool paused_ = false;
    bool hint_ = false;            // the controls hint, until the first press
    const std::string scoresPath_; // "" when the run keeps no scores

    bool rewinding_ = false; // Backspace is held
    std::string notice_;
    Uint64 noticeUntil_ = 0; // the notice shows until this tick
};
