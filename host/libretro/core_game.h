// The game as the frontend core plays it: the game library linked in, drawn
// by the player's software renderer with its stand-ins and text onto an
// 800 × 600 XRGB8888 picture, heard through the core's mixer, one frame of
// 1/60 s per run. A new game (reset, or the end of one after a short pause on
// its final score) starts from the module's load-time state, as a new load
// would. The core's state is the module's state, whole and first, then the
// core's own part: the voices, the keys held, the pause and hint, the frames.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libretro/core_input.h"
#include "libretro/mixer.h"
#include "libretro/sound_bank.h"
#include "media/media.h"
#include "media/text.h"
#include "play/autopilot.h"
#include "play/game_input.h"
#include "play/player_host.h"
#include "play/replay.h"

class Renderer;
class TextDrawer;

// What the core options choose.
struct CoreSettings {
    std::optional<std::uint32_t> seed; // none: the clock
    bool autopilot = false;
    bool controlsHint = true;
    int musicVolume = 100, soundVolume = 100;
};

// A core session written down as a replay that the headless player plays
// back: the first game's seed, input and checks (a clock seed is drawn and
// fixed for it).

// Frames the final score stays before a new game starts: three seconds.
constexpr long kEndPauseFrames = 180;

class CoreGame {
public:
    using Log = std::function<void(const std::string& line)>;

    // `media` may be closed (stand-ins for everything); `sounds` gives the
    // sound files' bytes.
    CoreGame(const MediaFolder& media, SoundBank::Source sounds, Log log);
    ~CoreGame();
    CoreGame(const CoreGame&) = delete;
    CoreGame& operator=(const CoreGame&) = delete;

    // False with the reason when the picture cannot be made.
    bool open(std::string& error);
    // The options; the seed holds from the next new game, the rest at once.
    void configure(const CoreSettings& settings);
    // Writes the first game from now on as a replay at `path`; false with
    // the reason. Call before the first newGame.
    bool record(const std::string& path, std::string& error);
    // A fresh game, as a new load of the module would start one. With the
    // controls hint, its first screen waits for the first press: the game's
    // first frame, drawn and then undone, under the hint.
    void newGame();

    void keyboard(bool down, unsigned keycode) { controls_.keyboard(down, keycode); }
    // One frame: the input, the game's Update and RenderFrame (drawn only
    // when `draw`), and kFramesPerRun frames of stereo samples into `audio`.
    void runFrame(const PadReading& pad, bool draw, std::int16_t* audio);

    const std::uint32_t* pixels() const;
    std::size_t pitch() const;

    // The size of every state of this core.
    std::size_t stateSize() const;
    bool save(void* data, std::size_t size) const;
    // False, and nothing changed, for a state the module refuses or whose
    // own part is out of range.
    bool load(const void* data, std::size_t size);

    // For the tests: what the game was last handed and how far it is.
    long frames() const { return frames_; }
    long games() const { return games_; }
    bool paused() const { return paused_; }
    bool waiting() const { return hint_; }
    const Mixer& mixer() const { return mixer_; }

private:
    class Host;
    void deliver(const std::vector<GameEvent>& events);
    void drawOverlays();
    void showFirstScreen();
    void freshPilot();
    void holdFrame(bool draw, std::int16_t* audio);
    void finishRecording();

    const MediaFolder& media_;
    Log log_;
    NoteOnce notes_;
    StringTable strings_;
    SoundBank bank_;
    Mixer mixer_;
    CoreSettings settings_;

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextDrawer> text_;
    std::unique_ptr<Host> host_;
    std::optional<Autopilot> pilot_;
    GameInput input_;
    CoreControls controls_;
    std::vector<GameEvent> events_;
    std::vector<Autopilot::KeyEvent> pilotKeys_;
    std::vector<std::uint32_t> clean_; // the game's last frame, without the core's screens
    ReplayWriter writer_;
    CallHash hash_;
    std::string recordPath_;

    // The core's own part of the state.
    long frames_ = 0;    // frames of this game
    long endFrames_ = 0; // frames since the game ended; 0 while it plays
    long games_ = 0;
    bool paused_ = false;
    bool hint_ = false; // the first screen waits under the controls hint
};
