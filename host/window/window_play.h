// Game after game in the window: the window's events as the game's keys and
// mouse, one Update and RenderFrame per displayed frame with the player's,
// the autopilot's or a replay's input (recorded if asked), the end-of-game
// screen with play again, and screenshots and states of the frames asked
// for. Around the game: the pause, the controllers, the volume keys, the
// controls hint, the best scores, the quick slot and the rewind.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "options.h"
#include "play/autopilot.h"
#include "play/game_input.h"
#include "play/replay.h"
#include "play/run_states.h"
#include "screens/screens.h"
#include "window/controller.h"
#include "window/volume.h"

class GameSession;
class KeyMap;
class NoteOnce;
class PlayerHost;
class Renderer;
class SoundPlayer;
class TextDrawer;
struct PlayerSetup;
struct WindowScreen;

// A one-line complaint on stderr, under the player's name.
void WindowFail(const std::string& message);

// What a run in the window plays with, all set up before its first game.
struct WindowParts {
    const Options& options;
    const Replay& replay; // the replay watched, if the run watches one
    PlayerSetup& setup;
    const KeyMap& keys;
    ReplayWriter& writer; // open when the run is recorded
    GameSession& session;
    WindowScreen& screen;
    NoteOnce& notes;
    Renderer& renderer;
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
    int status() const { return status_; }
    // The score the last ended game handed over, if a game ended.
    std::optional<int> lastScore() const { return lastScore_; }
    // Whether that game was finished rather than left by the exit button.
    bool lastFinished() const { return lastFinished_; }
    // The volume as the player left it, and whether the keys changed it.
    const Volume& volume() const { return volume_; }
    bool volumeChanged() const { return volumeChanged_; }

private:
    // Games: starting one, the recording of the first, playing again.
    void startGame();
    void finishRecording();
    bool startAgain();
    void releaseAll();
    // The window's events (window_events.cpp).
    void handleEvents();
    void keyDown(const SDL_KeyboardEvent& e);
    void keyUp(const SDL_KeyboardEvent& e);
    void mouseMotion(const SDL_MouseMotionEvent& e);
    void mouseButton(const SDL_MouseButtonEvent& e);
    // The frame step.
    double feedFrame();
    void stepGame(double elapsed);
    void checkReplay(long gameFrame);
    void endGame(bool finished);
    std::optional<ScoreBoard> keepScore(int score, bool finished);
    void drawEndScreen();
    void takeScreenshots();
    void pace(Uint32 frameStart) const;
    // The player's comforts (window_comforts.cpp): the pause, its own keys,
    // the controllers, and what it draws over the game.
    void setPaused(bool paused);
    void showPaused();
    bool playerKey(SDL_Keycode key);
    void autoPause(const SDL_WindowEvent& e);
    void padEvent(const SDL_Event& e);
    bool drawOverlays();
    // Savestates (window_states.cpp): the game's states at its start and
    // after each frame, a replay's state lines, the quick slot, the rewind,
    // and the notice that tells of them.
    void startStates(bool first);
    void afterGameFrame();
    void deliverReplayed(const ReplayEvent& e);
    bool stateKey(SDL_Keycode key, bool down);
    void quickSave();
    void quickLoad();
    void rewindStep();
    void showNotice(const std::string& key, const std::string& part = {});
    bool drawNotice(bool overOverlays);

    const Options& o_;
    const Replay& replay_;
    PlayerSetup& setup_;
    const KeyMap& keys_;
    ReplayWriter& writer_;
    GameSession& session_;
    WindowScreen& screen_;
    NoteOnce& notes_;
    Renderer& renderer_;
    TextDrawer& text_;
    SoundPlayer& sound_;
    // Only the player's own play takes keys and mouse from the window.
    const bool replaying_;
    const bool playerPlays_;

    std::unique_ptr<PlayerHost> host_;
    std::optional<Autopilot> pilot_;
    CallHash hash_;
    std::optional<ReplayCursor> cursor_;
    GameInput input_;
    std::vector<Autopilot::KeyEvent> pilotKeys_;
    std::optional<EndScreen> ended_;
    std::set<int> held_; // game keys down, released if the window loses focus
    bool running_ = true, playAgain_ = false;
    long frame_ = 0; // frames shown in the window, over all games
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
    bool hint_ = false;            // the controls hint, until the first key press
    const std::string scoresPath_; // "" when the run keeps no scores

    RunStates states_;
    bool rewinding_ = false; // Backspace is held
    std::string notice_;
    Uint64 noticeUntil_ = 0; // the notice shows until this tick
};
