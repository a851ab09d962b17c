// The core's game: its run, a frame, and the state.
//
// [SECTION] The run and its games
// [SECTION] A frame
// [SECTION] The state
#include "core/core_game.h"

#include <algorithm>
#include <cstring>

#include "core/core_content.h"
#include "core/core_fonts.h"
#include "core/linked_game.h"
#include "module/recording_host.h"
#include "play/game_keys.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "screens/screens.h"
#include "standin/stand_in_sound.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
// The core's own part: "RMCO", its version, then the fields.
constexpr std::uint32_t kCoreMagic = 0x4F434D52u;
constexpr std::uint32_t kCoreVersion = 1;
constexpr std::size_t kCoreHeader = 4 + 4 + 4 + 4 + 1;
// The autopilot's memory, when it plays: its size, then the bytes, zero-padded.
constexpr std::size_t kPilotBytes = 16384;
constexpr std::size_t kCorePart = kCoreHeader + CoreControls::kStateBytes + Mixer::kStateBytes + 4 + kPilotBytes;
constexpr std::uint8_t kFlagPaused = 1, kFlagWaiting = 2;

void Put32(std::uint8_t*& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        *out++ = static_cast<std::uint8_t>(v >> (8 * b));
    }
}
std::uint32_t Get32(const std::uint8_t*& in) {
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b) {
        v |= static_cast<std::uint32_t>(*in++) << (8 * b);
    }
    return v;
}

// The size of every module state.
std::size_t ModuleStateSize() {
    return SaveMiniGameState(nullptr, 0);
}
} // namespace

// [SECTION] The run and its games -----------------------------------------------------------
CoreGame::CoreGame(Log log) : log_(std::move(log)) {
    notes_.write = [this](const std::string& line) {
        if (log_) {
            log_(line, true);
        }
    };
}

CoreGame::~CoreGame() {
    run_.finishRecording();
    std::string error;
    run_.finishTrace(error);
    run_.close();
}

bool CoreGame::open(const CoreContent& content, const CoreSettings& settings, const std::string& recordPath,
                    std::string& error) {
    settings_ = settings;
    RunSettings o;
    o.seedGiven = settings.seed.has_value();
    o.seed = settings.seed.value_or(0);
    o.autoplay = settings.autopilot;
    o.mediaNamedOnly = true;
    o.recordPath = recordPath;
    o.dt = kFrameSeconds;
    o.dtGiven = true;
    RunDriver::Role role;
    role.playerInput = true;
    role.waitForPlayer = true;
    role.tellFiles = true;
    role.frontendStates = true; // it rewinds by loading the states it saved
    role.linked = &TheLinkedGame();
    role.log = log_;
    o.mediaDir = content.pack != nullptr ? std::string() : content.media;
    if (run_.open(o, role) != 0) {
        error = "the game cannot start (the frontend's log says why)";
        return false;
    }
    if (content.pack != nullptr) {
        run_.setup().media.openPack(content.pack, content.media);
    }
    bank_ = std::make_unique<SoundBank>(run_.setup().media,
                                        [this](const std::string& path, const std::string& why) { notes_(path, why); });
    // Every sound the game may play is decoded now, not in the frame that
    // first plays it.
    for (const std::string& name : StandInSoundsAsked()) {
        bank_->get("Media\\" + name);
    }
    mixer_ = std::make_unique<Mixer>(*bank_);
    mixer_->setLevels(settings.musicVolume, settings.soundVolume);
    raster_ = std::make_unique<Raster>();
    over_ = std::make_unique<Raster>();
    text_ = std::make_unique<TextDrawer>(run_.setup().strings);
    text_->report = [this](const std::string& key, const std::string& why) { notes_(key, why); };
    // The fonts built into the core (the Windows cores), else the player's font files.
    std::string why;
    std::vector<std::uint8_t> builtIn = BuiltInFont(false);
    if (!(builtIn.empty() ? run_.setup().openText(*text_, why)
                          : text_->open(std::move(builtIn), BuiltInFont(true), why))) {
        notes_("text", why);
    }
    run_.hooks.beforeRender = [this] {
        if (drawing_) {
            raster_->beginFrame();
        }
    };
    // The core's own screens drawn once, out of sight, so that their sizes
    // and letters are ready before the first pause.
    DrawPauseScreen(*over_, *text_);
    DrawControlsHint(*over_, *text_, HintKeys{});
    startGame();
    // Room for a state's parts, so that saving and loading allocate nothing.
    pilotMemory_.reserve(kPilotBytes);
    moduleState_.reserve(ModuleStateSize());
    return !run_.over();
}

void CoreGame::startGame() {
    mixer_->stopAll();
    controls_.releaseAll();
    raster_->dropTextures();
    drawing_ = true;
    overShown_ = false;
    if (!run_.startGame(GameOutputs{&notes_, raster_.get(), text_.get(), mixer_.get()})) {
        return;
    }
    if (!settings_.controlsHint) {
        run_.playerPressed(); // no hint: no waiting for the first press
    }
    frames_ = 0;
    endFrames_ = 0;
    paused_ = false;
    ++games_;
}

void CoreGame::newGame() {
    if (run_.playAgain()) {
        startGame();
    }
}

// Every key the game may hold, let go: the autopilot takes over or hands back.
void CoreGame::releaseKeys() {
    for (const int key : CoreControls::GameKeys()) {
        run_.input().key(kMessageKeyUp, static_cast<std::uint32_t>(key));
    }
    controls_.releaseAll();
}

void CoreGame::configure(const CoreSettings& settings) {
    const bool pilotBefore = settings_.autopilot;
    settings_ = settings;
    if (mixer_ != nullptr) {
        mixer_->setLevels(settings.musicVolume, settings.soundVolume);
    }
    run_.setSeed(settings.seed);
    if (!settings.controlsHint) {
        run_.playerPressed();
    }
    if (pilotBefore != settings.autopilot) {
        releaseKeys();
        run_.setAutopilot(settings.autopilot);
    }
}

// [SECTION] A frame -------------------------------------------------------------------------
void CoreGame::drawOverlays() {
    if (paused_) {
        DrawPauseScreen(*over_, *text_);
    } else if (run_.waiting()) {
        DrawControlsHint(*over_, *text_, HintKeys{});
    }
}

// A frame in which the game holds still (the first screen, the pause): its
// last picture, copied, under the core's screen, and silence. The game's
// own picture stays as it drew it, for the frames after.
void CoreGame::holdFrame(bool draw, std::int16_t* audio) {
    if (draw) {
        CopyGameFrame(*raster_, *over_);
        drawOverlays();
        overShown_ = true;
    }
    std::memset(audio, 0, kFramesPerRun * 2 * sizeof(std::int16_t));
}

void CoreGame::runFrame(const PadReading& pad, bool draw, std::int16_t* audio) {
    bool startPressed = false, anyPressed = false;
    controls_.read(pad, startPressed, anyPressed);
    if (run_.waiting()) {
        if (anyPressed) {
            run_.playerPressed(); // the first press starts the game: Start too, without pausing it
        }
    } else if (startPressed && endFrames_ == 0) {
        paused_ = !paused_;
    }
    if (paused_) {
        run_.idleFrame();
        holdFrame(draw, audio);
        return;
    }
    if (run_.playerPlays()) {
        events_.clear();
        controls_.events(events_);
        for (const GameEvent& e : events_) {
            if (e.kind == GameEvent::Key) {
                run_.input().key(e.message, e.key);
            } else {
                run_.input().mouse(e.message, e.x, e.y);
            }
        }
    }
    drawing_ = draw;
    if (PlayerHost* player = run_.drawingHost(); player != nullptr) {
        player->setDrawing(drawing_);
    }
    const bool waited = run_.waiting();
    run_.step(kFrameSeconds);
    text_->endFrame();
    if (waited) {
        holdFrame(draw, audio);
        return;
    }
    ++frames_;
    if (endFrames_ > 0) {
        ++endFrames_;
    } else if (run_.ended()) {
        endFrames_ = 1;
    }
    overShown_ = false;
    mixer_->mix(audio, kFramesPerRun);
    if (endFrames_ > kEndPauseFrames) {
        newGame(); // the next frame is the new game's first
    }
}

const std::uint32_t* CoreGame::pixels() const {
    return overShown_ ? over_->pixels() : raster_->pixels();
}

std::size_t CoreGame::pitch() const {
    return Raster::kPitch;
}

// [SECTION] The state -----------------------------------------------------------------------
std::size_t CoreGame::stateSize() const {
    return ModuleStateSize() + kCorePart;
}

bool CoreGame::save(void* data, std::size_t size) const {
    const std::size_t module = ModuleStateSize();
    if (data == nullptr || size < stateSize() || SaveMiniGameState(data, size) != module) {
        return false;
    }
    std::uint8_t* out = static_cast<std::uint8_t*>(data) + module;
    Put32(out, kCoreMagic);
    Put32(out, kCoreVersion);
    Put32(out, static_cast<std::uint32_t>(frames_));
    Put32(out, static_cast<std::uint32_t>(endFrames_));
    *out++ = static_cast<std::uint8_t>((paused_ ? kFlagPaused : 0) | (run_.waiting() ? kFlagWaiting : 0));
    controls_.save(out);
    out += CoreControls::kStateBytes;
    mixer_->save(out);
    out += Mixer::kStateBytes;
    std::vector<std::uint8_t>& pilot = pilotMemory_;
    pilot.clear();
    if (const Autopilot* p = const_cast<RunDriver&>(run_).autopilot(); p != nullptr) {
        p->SaveMemory(pilot);
    }
    if (pilot.size() > kPilotBytes) {
        return false;
    }
    Put32(out, static_cast<std::uint32_t>(pilot.size()));
    if (!pilot.empty()) {
        std::memcpy(out, pilot.data(), pilot.size());
    }
    std::memset(out + pilot.size(), 0, kPilotBytes - pilot.size());
    return true;
}

bool CoreGame::load(const void* data, std::size_t size) {
    const std::size_t module = ModuleStateSize();
    if (data == nullptr || size != stateSize() || mixer_ == nullptr) {
        return false;
    }
    // The core's part is judged whole before the module sees its own.
    const std::uint8_t* in = static_cast<const std::uint8_t*>(data) + module;
    const std::uint32_t magic = Get32(in), version = Get32(in), frames = Get32(in), endFrames = Get32(in);
    const std::uint8_t flags = *in++;
    if (magic != kCoreMagic || version != kCoreVersion || frames > 0x7FFFFFFF ||
        endFrames > static_cast<std::uint32_t>(kEndPauseFrames) || (flags & ~(kFlagPaused | kFlagWaiting)) != 0) {
        return false;
    }
    CoreControls controls;
    if (!controls.load(in) || !mixer_->check(in + CoreControls::kStateBytes)) {
        return false;
    }
    const std::uint8_t* memory = in + CoreControls::kStateBytes + Mixer::kStateBytes;
    const std::uint32_t pilotSize = Get32(memory);
    if (pilotSize > kPilotBytes ||
        std::any_of(memory + pilotSize, memory + kPilotBytes, [](std::uint8_t b) { return b != 0; })) {
        return false;
    }
    // The autopilot's memory counts when it plays now; a state without it
    // leaves it as it is.
    Autopilot* pilot = run_.autopilot();
    const bool remember = pilot != nullptr && pilotSize > 0;
    if (remember && !Autopilot::MemoryReads(memory, pilotSize)) {
        return false;
    }
    moduleState_.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + module);
    if (std::string why; !run_.loadState(moduleState_, why)) {
        return false;
    }
    if (remember) {
        pilot->LoadMemory(memory, pilotSize);
    }
    mixer_->load(in + CoreControls::kStateBytes);
    controls_ = controls;
    frames_ = frames;
    endFrames_ = endFrames;
    paused_ = (flags & kFlagPaused) != 0;
    const bool waiting = (flags & kFlagWaiting) != 0;
    if (waiting && !run_.waiting()) {
        drawing_ = true;
        if (PlayerHost* player = run_.drawingHost(); player != nullptr) {
            player->setDrawing(true);
        }
        run_.waitAgain();
    } else if (!waiting && run_.waiting()) {
        run_.playerPressed();
    }
    return true;
}
