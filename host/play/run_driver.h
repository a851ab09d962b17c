// One run of the game as every player drives it. The run driver owns what a
// run sets up (the replay read, the seed drawn or given, the options settled,
// the recording opened, the module loaded) and the frame policy: before each
// Update it hands the game the frame's events (a replay's, the autopilot's,
// or the player's own, which the player gives through input()) and the
// frame's time; after each RenderFrame it keeps the call hash, writes a check
// every 60 frames, judges a replay against its checks, writes the states
// --save-state asks for and feeds the rewind ring. A player says only where
// its events and time come from and where the picture and sound go.
//
// Usage, for a player that pumps frames itself (a window, a frontend core):
//
//     RunDriver run;
//     if (const int code = run.open(settings, {.playerInput = true, .waitForPlayer = true}); code != 0)
//         return code;                                 // one line on stderr said why
//     run.hooks.beforeRender = [&] { raster.beginFrame(); };
//     if (!run.startGame({&notes, &raster, &text, &sound})) return run.status();
//     while (!run.over()) {                            // once per frame:
//         if (run.playerPlays()) run.input().key(kMessageKeyDown, vk);   // the player's own events
//         run.step(secondsSinceLastFrame);             // events, Update, RenderFrame, checks
//         // the picture: raster.pixels(); run.ended() / run.score() when the game is over
//     }
//     run.finishRecording();
//     run.finishTrace(error);
//
// A frame that is shown without the game going on counts too: rewindStep()
// (Backspace held) and idleFrame() (the end screen). With waitForPlayer the
// run's first game shows its first picture (drawn in startGame, through the
// beforeRender hook) and waits, without a frame of the game, until the
// player says it has pressed something (playerPressed()); replays, the
// autopilot and a game played again never wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "module/recording_host.h"
#include "module/session.h"
#include "play/autopilot.h"
#include "play/game_input.h"
#include "play/player_host.h"
#include "play/replay.h"
#include "play/run_settings.h"
#include "play/run_setup.h"
#include "play/run_states.h"
#include "play/savestates.h"
#include "play/summary.h"

class Raster;
class GameSound;
class TextDrawer;

// A one-line complaint on stderr, under the player's name.
void RunFail(const std::string& message);

// What a game is drawn and sounded with. With no raster nothing is drawn
// and the game speaks to the recorder alone; the rest may be null too.
struct GameOutputs {
    NoteOnce* notes = nullptr; // needed with a raster
    Raster* raster = nullptr;
    TextDrawer* text = nullptr;
    GameSound* sound = nullptr;
};

// What the quick slot did, as a text key of the notices and its argument.
struct StateNotice {
    std::string key;
    std::string part;
};

class RunDriver {
public:
    // What kind of player drives the run.
    struct Role {
        bool playerInput = false;           // the player's own input can play (a window, a frontend core)
        bool waitForPlayer = false;         // the player's first game waits for the first press
        bool tellFiles = false;             // one line for a recording or replay finished (no summary says it)
        bool frontendStates = false;        // the frontend keeps and rewinds the states itself: no rewind ring
        const LinkedGame* linked = nullptr; // the game linked into the player (a frontend core), not a module file
        // Where the run's own lines go (a frontend core's log), `problem`
        // for what went wrong; unset, stderr and stdout under the player's name.
        std::function<void(const std::string& line, bool problem)> log = nullptr;
    };
    // Where the player's picture goes, around the game's own calls.
    struct Hooks {
        std::function<void()> beforeRender;          // before each RenderFrame and Initialize
        std::function<void(long frame)> afterRender; // after a frame's RenderFrame, before its checks
        std::function<void()> beforeLine;            // before a line on stdout or stderr (a progress line goes)
    };

    RunDriver();
    ~RunDriver();
    RunDriver(const RunDriver&) = delete;
    RunDriver& operator=(const RunDriver&) = delete;

    // [SECTION] The run's set-up
    // Settles the settings (a replay's seed and frames, a recording's seed),
    // reads what the run reads, opens the trace and the recording and loads
    // the module. 0, or the exit code (2) after one line on stderr.
    int open(const RunSettings& given, const Role& role);
    const RunSettings& settings() const { return o_; }
    PlayerSetup& setup() { return setup_; }
    bool replaying() const { return !o_.replayPath.empty(); }
    // The player's own input plays: not a replay, not the autopilot.
    bool playerPlays() const { return playerPlays_; }
    // The autopilot takes over the game being played, or hands it back, at
    // once (a frontend core's option); not in a replay.
    void setAutopilot(bool on);
    Autopilot* autopilot() { return pilot_ ? &*pilot_ : nullptr; }
    // The seed of the games started from the next playAgain on (none: the clock).
    void setSeed(std::optional<std::uint32_t> seed);

    Hooks hooks;

    // [SECTION] Games
    // A new game: its host in front of the outputs, the watchers, Initialize,
    // the states (with --load-state's on the first game). False when it
    // cannot start: status() is then 2.
    bool startGame(const GameOutputs& outputs);
    // Play again: the recording (which holds the first game) finished and
    // the module loaded afresh; startGame next. False (status 2) if the
    // module cannot be loaded again.
    bool playAgain();
    // The host the game speaks to, which counts and streams every call, and
    // the one that draws and sounds them (null without a raster).
    RecordingHost& host() { return *host_; }
    PlayerHost* drawingHost() { return player_.get(); }
    // The one way in for the player's own keys and mouse.
    GameInput& input() { return input_; }
    const RunWatch& watch() const { return watch_; }
    RunStates& states() { return states_; }

    // [SECTION] Frames
    // One frame of the game: the replay's or the autopilot's events, Update
    // with the replay's time, --dt, or `elapsed` (the player's clock), then
    // RenderFrame and what follows it. While the game waits for the player,
    // a shown frame without the game. False when the run is over.
    bool step(double elapsed);
    // A frame back through the rewind ring, shown without the game going on;
    // false when the module has no savestates.
    bool rewindStep();
    // A frame shown without the game (the end screen).
    void idleFrame() { ++shown_; }
    // The player pressed something: a game that waits for it starts.
    void playerPressed() { waiting_ = false; }
    // The game waits for the player again, its picture drawn anew (a state
    // from before the first press loaded).
    void waitAgain();
    bool waiting() const { return waiting_ && !over_; }
    // Frames the game has been updated in this game, and frames shown in
    // the run (the end screen's and the rewind's too, over every game).
    long gameFrame() const { return input_.frame(); }
    long shownFrames() const { return shown_; }
    // The run must stop: a replay is over or went its own way, or a game
    // could not start.
    bool over() const { return over_; }
    // The game has ended (EndGame came since it started or a state was last
    // loaded), with this score; finished when the first EndGame came from a
    // RenderFrame (the game was over, not left by the exit button). A state
    // loaded after the end (the quick slot, the rewind) takes the game back
    // into play.
    bool ended() const { return score_.has_value(); }
    std::optional<int> score() const { return score_; }
    bool finished() const { return finished_; }

    // [SECTION] States
    // The quick slot. A game taken back by F9, a step of the rewind or a
    // replay's state line goes on with the loaded moment's music (see
    // RunStates::restoreMusic); a frontend's own loads bring their own sound.
    StateNotice quickSave();
    StateNotice quickLoad();
    // The game now, into `out`; false when the module has no savestates.
    bool saveState(StateBytes& out) const { return states_.save(out); }
    // A state from outside (a frontend's), carried into a recording; false
    // with the reason the game refused it.
    bool loadState(const StateBytes& state, std::string& why);

    // [SECTION] The end
    // Writes the recording's end line; false (status 1) after a line on
    // stderr if it could not be written. Nothing to do when not recording.
    bool finishRecording();
    // Stops watching the game and writes out the trace; false with a reason.
    bool finishTrace(std::string& error);
    // Unloads the game and its hosts.
    void close();
    // 0, or the exit code the run has earned so far: 1 an output not
    // written, 2 a game that could not start, 3 a replay gone its own way.
    int status() const { return status_; }

private:
    void line(const std::string& message);
    // A line of what went wrong, and one of what the run did.
    void fail(const std::string& message) const;
    void tell(const std::string& message) const;
    void attachWatchers();
    void deliver(long frame);
    void saveStatesAfter(long frame);
    void checkAfter(long gameFrame);
    // A frame of no time, drawn but neither heard, traced nor counted.
    void quietFrame();
    // A state was loaded: whatever end the game had is behind it.
    void loaded();

    RunSettings o_;
    Role role_;
    bool playerPlays_ = false;
    PlayerSetup setup_;
    Replay replay_;
    ReplayWriter writer_;
    StateBytes startState_;
    GameSession session_;
    GameStates exports_;

    // One game's.
    std::unique_ptr<PlayerHost> player_; // behind host_, when the game is drawn
    std::unique_ptr<RecordingHost> host_;
    std::optional<Autopilot> pilot_;
    std::vector<Autopilot::KeyEvent> pilotKeys_;
    CallHash hash_;
    std::optional<ReplayCursor> cursor_;
    GameInput input_{nullptr, nullptr};
    RunStates states_;
    RunWatch watch_;
    std::optional<int> score_;
    bool finished_ = false;
    bool rendering_ = false; // inside a counted frame's RenderFrame
    bool waiting_ = false;
    bool musicDue_ = false; // the loaded moment's music is heard before the next Update
    int games_ = 0;

    long shown_ = 0;
    bool over_ = false;
    int status_ = 0;
};
