// The game as the frontend core plays it: the game library linked in and
// driven by the one run driver, drawn into the player's raster with its
// stand-ins and text, whose 800 × 600 XRGB8888 picture goes to the frontend
// as it is (the core's own screens over it go onto a copy), heard through
// the core's mixer, one frame of 1/60 s per run. A new game (reset, or the
// end of one after a short pause on its final score) starts from the
// module's load-time state, as a new load would. The core's state is the
// module's state, whole and first, then the core's own part: the frames, the
// pause and the first screen, the keys held, the voices and the autopilot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/core_content.h"
#include "core/core_input.h"
#include "core/mixer.h"
#include "media/sound_bank.h"
#include "play/player_host.h"
#include "play/run_driver.h"

class Raster;
class TextDrawer;

// What the core options choose.
struct CoreSettings {
    std::optional<std::uint32_t> seed; // none: the clock
    bool autopilot = false;
    bool controlsHint = true;
    int musicVolume = 100, soundVolume = 100;
};

// Frames the final score stays before a new game starts: three seconds.
constexpr long kEndPauseFrames = 180;

class CoreGame {
public:
    // Where the core's lines go: `problem` for what went wrong.
    using Log = std::function<void(const std::string& line, bool problem)>;

    explicit CoreGame(Log log);
    ~CoreGame();
    CoreGame(const CoreGame&) = delete;
    CoreGame& operator=(const CoreGame&) = delete;

    // Sets up the run with the content's media folder or zip pack (none: the
    // stand-ins) and, when `recordPath` is given, a replay of the first game
    // written there; then the first game. False with the reason.
    bool open(const CoreContent& content, const CoreSettings& settings, const std::string& recordPath,
              std::string& error);
    // The options; the seed holds from the next new game, the rest at once.
    void configure(const CoreSettings& settings);
    // A fresh game, as a new load of the module would start one.
    void newGame();

    void keyboard(bool down, unsigned keycode) { controls_.keyboard(down, keycode); }
    // One frame: the input, the game's frame (drawn only when `draw`), and
    // kFramesPerRun frames of stereo samples into `audio`.
    void runFrame(const PadReading& pad, bool draw, std::int16_t* audio);

    // The frame's picture: the raster's own, or its copy under the core's
    // screen on a frame that shows one.
    const std::uint32_t* pixels() const;
    std::size_t pitch() const;

    // The size of every state of this core.
    std::size_t stateSize() const;
    bool save(void* data, std::size_t size) const;
    // False, and nothing changed, for a state the module refuses or whose
    // own part is out of range.
    bool load(const void* data, std::size_t size);

    bool paused() const { return paused_; }
    bool waiting() const { return run_.waiting(); }
    long games() const { return games_; }

private:
    void startGame();
    void drawOverlays();
    void holdFrame(bool draw, std::int16_t* audio);
    void releaseKeys();

    Log log_;
    NoteOnce notes_;
    CoreSettings settings_;
    RunDriver run_;
    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<Mixer> mixer_;

    std::unique_ptr<Raster> raster_; // the game's picture, as the game drew it last
    std::unique_ptr<Raster> over_;   // a copy of it with the core's screen over it
    bool overShown_ = false;         // the frame shown is over_'s
    std::unique_ptr<TextDrawer> text_;
    CoreControls controls_;
    std::vector<GameEvent> events_;
    bool drawing_ = true; // this frame is shown

    // Room kept for a state's parts: the autopilot's memory as it is saved,
    // and the module's state as it is loaded.
    mutable std::vector<std::uint8_t> pilotMemory_;
    StateBytes moduleState_;

    // The core's own part of the state.
    long frames_ = 0;    // frames of this game
    long endFrames_ = 0; // frames since the game ended; 0 while it plays
    bool paused_ = false;
    long games_ = 0;
};
