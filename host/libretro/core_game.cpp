// The core's game: a new game, a frame, and the state.
//
// [SECTION] The host
// [SECTION] Games
// [SECTION] A frame
// [SECTION] The state
#include "libretro/core_game.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "client/client.h"
#include "media/text_drawer.h"
#include "play/game_keys.h"
#include "render/renderer.h"
#include "screens/screens.h"

#ifndef RAVELMOOR_FONT_FILE
#define RAVELMOOR_FONT_FILE ""
#endif
#ifndef RAVELMOOR_BOLD_FONT_FILE
#define RAVELMOOR_BOLD_FONT_FILE ""
#endif

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
// The core's own part: "RMCO", its version, then the fields.
constexpr std::uint32_t kCoreMagic = 0x4F434D52u;
constexpr std::uint32_t kCoreVersion = 1;
// Seventeen bytes: magic, version, frames_ and endFrames_ at four bytes each, then one byte for
// the pause and hint flags. save and load walk these fields in this order.
constexpr std::size_t kCoreHeader = 4 + 4 + 4 + 4 + 1;
// The autopilot's memory, when it plays: its size, then the bytes, zero-padded.
constexpr std::size_t kPilotBytes = 16384;
// The extra 4 is the autopilot memory's length. Its room is counted whether or not an autopilot
// plays, so switching it does not change the size of a state.
constexpr std::size_t kCorePart = kCoreHeader + CoreControls::kStateBytes + Mixer::kStateBytes + 4 + kPilotBytes;

// Writes the low byte first whatever the machine's byte order, and moves the caller's pointer past
// the four bytes. kCoreMagic, 0x4F434D52, goes out as 52 4D 43 4F, which reads "RMCO".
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
} // namespace

// [SECTION] The host ------------------------------------------------------------------------
// The player's host, heard through the core's mixer, drawing only when the
// frontend shows the frame.
class CoreGame::Host : public PlayerHost {
public:
    Host(const MediaFolder& media, NoteOnce& notes, Renderer* renderer, TextDrawer* text, Mixer& mixer)
        : PlayerHost(media, notes, renderer, text, nullptr), mixer_(mixer) {}

    bool drawing = true;
    bool hearing = true; // false: the first screen, drawn and undone, sounds nothing
    bool ended = false;  // EndGame has been called in this game

    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override {
        if (drawing) {
            PlayerHost::DrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
        } else {
            // The qualified call steps past PlayerHost to its base, so a frame that is not shown
            // skips the drawing while the recording layer still gets the call. SetClip and
            // DrawText do the same.
            RecordingHost::DrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
        }
    }
    void SetClip(int left, int top, int right, int bottom) override {
        if (drawing) {
            PlayerHost::SetClip(left, top, right, bottom);
        } else {
            RecordingHost::SetClip(left, top, right, bottom);
        }
    }
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        if (drawing) {
            PlayerHost::DrawText(key, x, y, width, height, format, colour);
        } else {
            RecordingHost::DrawText(key, x, y, width, height, format, colour);
        }
    }
    void PlaySound(const std::string& path, float volume) override {
        PlayerHost::PlaySound(path, volume);
        if (hearing) {
            mixer_.playSound(path, volume);
        }
    }
    void PlayMusic(const std::string& path, float volume) override {
        PlayerHost::PlayMusic(path, volume);
        if (hearing) {
            mixer_.playMusic(path, volume);
        }
    }
    void StopSound(const std::string& path) override {
        PlayerHost::StopSound(path);
        if (hearing) {
            mixer_.stop(path);
        }
    }
    void EndGame(int score) override {
        PlayerHost::EndGame(score);
        // Once set it stays set for this host. An EndGame during the first screen does not count,
        // because hearing is false then and that frame is undone.
        ended = ended || hearing;
    }

private:
    Mixer& mixer_;
};

// [SECTION] Games ---------------------------------------------------------------------------
CoreGame::CoreGame(const MediaFolder& media, SoundBank::Source sounds, Log log)
    : media_(media), log_(std::move(log)),
      bank_(std::move(sounds), nullptr, [this](const std::string& path, const std::string& why) { notes_(path, why); }),
      mixer_(bank_), input_(TheClient(), nullptr) {
    // The lambdas here and in the initialiser list capture this, which holds because CoreGame
    // cannot be copied. log_ is tested at the time of the call, so an empty Log just drops the
    // notes.
    notes_.write = [this](const std::string& line) {
        if (log_) {
            log_(line);
        }
    };
    strings_.parse(kDefaultStrings);
}

CoreGame::~CoreGame() {
    // The recording is closed while input_ and the log still work. Then things go in order of use:
    // the host holds pointers to the text and the renderer, the renderer draws through sdl_, and
    // sdl_ draws into surface_.
    finishRecording();
    host_.reset();
    text_.reset();
    renderer_.reset();
    if (sdl_ != nullptr) {
        SDL_DestroyRenderer(sdl_);
    }
    SDL_FreeSurface(surface_);
}

bool CoreGame::open(std::string& error) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves sdl_ null too, so the single test below catches both failures and
    // SDL_GetError explains whichever happened.
    sdl_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (sdl_ == nullptr) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl_);
    text_ = std::make_unique<TextDrawer>(strings_);
    text_->report = [this](const std::string& key, const std::string& why) { notes_(key, why); };
    std::string why;
    // A font that cannot be opened is noted and open still succeeds; a missing picture is the
    // failure that stops it.
    if (!text_->open(RAVELMOOR_FONT_FILE, RAVELMOOR_BOLD_FONT_FILE, why)) {
        notes_("text", why);
    }
    // One 32-bit value per pixel, 800 × 600 = 480,000. The copies to and from the surface move
    // 1,920,000 bytes in one go, which relies on rows of 3,200 bytes with no padding.
    clean_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
    return true;
}

void CoreGame::configure(const CoreSettings& settings) {
    const bool pilotBefore = settings_.autopilot;
    settings_ = settings;
    mixer_.setLevels(settings.musicVolume, settings.soundVolume);
    // Switching the hint off while the first screen waits lets the next runFrame start the game.
    // Switching it on shows nothing until the next newGame.
    if (!settings.controlsHint) {
        hint_ = false;
    }
    // Before the first game there is no host to take over, and newGame makes the autopilot itself.
    // An unchanged setting must not reset a playing autopilot's memory.
    if (host_ == nullptr || pilotBefore == settings.autopilot) {
        return;
    }
    // The autopilot takes over or hands back at once, with nothing held.
    for (const int key : {kVkLeft, kVkRight, kVkUp, kVkDown, kVkSpace, int{'A'}, int{'S'}, int{'D'}, kVkEnter}) {
        input_.key(kKeyUp, static_cast<std::uint32_t>(key));
    }
    // The releases above went straight to input_; this clears the pad side as well, so both agree
    // that nothing is held.
    controls_.releaseAll();
    pilot_.reset();
    if (settings.autopilot) {
        freshPilot();
        hint_ = false;
    }
}

// An autopilot that knows the game's pictures as it would have from the start.
void CoreGame::freshPilot() {
    // Needs a host that has loaded its textures. The LoadTexture calls are replayed from its list,
    // numbered from 1: the texture at index 0 is announced as 1.
    pilot_.emplace();
    const auto& textures = host_->textures();
    for (std::size_t i = 0; i < textures.size(); ++i) {
        HostCall c;
        c.op = HostOp::LoadTexture;
        c.text = textures[i].path;
        c.texture = static_cast<int>(i) + 1;
        pilot_->Observe(c);
    }
}

bool CoreGame::record(const std::string& path, std::string& error) {
    // A drawn seed is kept in the settings so that newGame fixes the same number that is written
    // into the replay.
    if (!settings_.seed) {
        settings_.seed = std::random_device{}();
    }
    if (!writer_.open(path, *settings_.seed, error)) {
        return false;
    }
    recordPath_ = path;
    return true;
}

void CoreGame::finishRecording() {
    if (!writer_.isOpen()) {
        return;
    }
    std::string error;
    if (!writer_.finish(input_.frame(), error)) {
        notes_("record", error);
    } else if (log_) {
        log_("replay written: " + recordPath_ + " (" + std::to_string(input_.frame()) + " frames)");
    }
}

void CoreGame::newGame() {
    // record is called before the first newGame, when games_ is 0, so the writer it has just
    // opened must stay open here.
    if (games_ > 0) {
        finishRecording(); // a recording holds the first game
    }
    mixer_.stopAll();
    controls_.releaseAll();
    ApplyModuleLoadDefaults();
    // Seeding follows the reset, which could otherwise undo it, and precedes Initialize, so random
    // draws made there follow the seed.
    if (settings_.seed) {
        FixRandomSeed(*settings_.seed);
    }
    host_.reset();
    renderer_->dropTextures();
    host_ = std::make_unique<Host>(media_, notes_, renderer_.get(), text_.get(), mixer_);
    host_->keepCalls = false;
    pilot_.reset();
    if (settings_.autopilot) {
        // An empty autopilot is enough here: the listener set below passes it the calls made
        // during Initialize. freshPilot is for joining a game whose textures are already loaded.
        pilot_.emplace();
    }
    hash_ = CallHash{};
    // Must be in place before Initialize, or the autopilot and the replay's hash would miss the
    // start-up calls.
    host_->listener = [this](const HostCall& c) {
        if (pilot_) {
            pilot_->Observe(c);
        }
        if (writer_.isOpen()) {
            hash_.add(c);
        }
    };
    // A new GameInput restarts the frame count for this game, and it gets the writer just while a
    // recording is open.
    input_ = GameInput(TheClient(), writer_.isOpen() ? &writer_ : nullptr);
    renderer_->beginFrame();
    TheClient()->Initialize(host_.get(), 0, 0);
    host_->reportStandIns();
    frames_ = 0;
    endFrames_ = 0;
    paused_ = false;
    hint_ = settings_.controlsHint && !settings_.autopilot;
    ++games_;
    if (hint_) {
        showFirstScreen();
    }
}

// The game's first frame, drawn with no time passing and then undone: the
// game is put back as it was, nothing sounds and no one watching hears of it.
void CoreGame::showFirstScreen() {
    std::vector<std::uint8_t> before(GameStateSize());
    // Without a full snapshot the frame could not be undone, so the hint is given up and the game
    // starts at once.
    if (SaveGameState(before.data(), before.size()) != before.size()) {
        hint_ = false;
        return;
    }
    const auto listener = std::move(host_->listener);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    host_->listener = nullptr;
    host_->hearing = false;
    renderer_->beginFrame();
    // Update is called directly rather than through input_, so this frame is neither counted nor
    // written to the replay.
    TheClient()->Update(0.0);
    TheClient()->RenderFrame();
    text_->endFrame();
    // SDL may hold drawing commands back in a batch; they must reach the surface before its pixels
    // are copied.
    SDL_RenderFlush(sdl_);
    // The game may leave a narrower clip behind, which would cut off the hint drawn later.
    renderer_->setClip(0, 0, kScreenWidth, kScreenHeight);
    std::memcpy(clean_.data(), surface_->pixels, clean_.size() * 4);
    host_->hearing = true;
    host_->listener = listener;
    if (!LoadGameState(before.data(), before.size())) {
        notes_("first screen", "could not be undone; the game starts from its first frame");
    }
}

// [SECTION] A frame -------------------------------------------------------------------------
void CoreGame::deliver(const std::vector<GameEvent>& events) {
    for (const GameEvent& e : events) {
        if (e.kind == GameEvent::Key) {
            input_.key(e.message, e.key);
        } else {
            input_.mouse(e.message, e.x, e.y);
        }
    }
}

void CoreGame::drawOverlays() {
    // Both flags can be set after loading a state whose flags byte is 3. The pause screen is then
    // the one shown, though runFrame waits for the hint's press first.
    if (paused_) {
        DrawPauseScreen(*renderer_, *text_);
    } else if (hint_) {
        DrawControlsHint(*renderer_, *text_, HintKeys{});
    }
}

// A frame in which the game holds still (the first screen, the pause): its
// last frame under the core's screen, and silence.
void CoreGame::holdFrame(bool draw, std::int16_t* audio) {
    if (draw) {
        // Starting again from the clean picture keeps the overlays from piling up over those of
        // the previous held frame.
        std::memcpy(surface_->pixels, clean_.data(), clean_.size() * 4);
        drawOverlays();
        SDL_RenderFlush(sdl_);
    }
    std::memset(audio, 0, kFramesPerRun * 2 * sizeof(std::int16_t));
}

void CoreGame::runFrame(const PadReading& pad, bool draw, std::int16_t* audio) {
    bool startPressed = false, anyPressed = false;
    // The pad is read even while the game holds still, since this is what finds the press that
    // ends the hint or the pause.
    controls_.read(pad, startPressed, anyPressed);
    if (hint_) {
        if (!anyPressed) {
            holdFrame(draw, audio);
            return;
        }
        hint_ = false; // the first press starts the game: Start too, without pausing it
    } else if (startPressed && endFrames_ == 0) {
        paused_ = !paused_;
    }
    if (paused_) {
        holdFrame(draw, audio);
        return;
    }
    // While the autopilot plays, its keys replace the player's: controls_.events is not asked and
    // nothing from the pad is delivered.
    if (pilot_) {
        pilotKeys_.clear();
        pilot_->Decide(kFrameSeconds, pilotKeys_);
        for (const Autopilot::KeyEvent& k : pilotKeys_) {
            input_.key(k.message, k.key);
        }
    } else {
        events_.clear();
        controls_.events(events_);
        deliver(events_);
    }
    const long frame = input_.update(kFrameSeconds);
    host_->drawing = draw;
    if (draw) {
        renderer_->beginFrame();
    }
    // Runs on hidden frames too, with the host leaving out the drawing, so the calls heard by the
    // listener do not depend on what the frontend shows.
    TheClient()->RenderFrame();
    text_->endFrame();
    ++frames_;
    if (host_->ended) {
        ++endFrames_;
    }
    // Taken after RenderFrame, so the hash covers this frame's drawing calls as well as those of
    // its update.
    if (writer_.isOpen() && frame % kReplayCheckEvery == 0) {
        writer_.check(frame, hash_.value());
    }
    if (draw) {
        SDL_RenderFlush(sdl_);
        std::memcpy(clean_.data(), surface_->pixels, clean_.size() * 4);
    }
    // Mixed before a possible newGame, whose stopAll would silence the last frame of the old game.
    mixer_.mix(audio, kFramesPerRun);
    // The frame in which the game ends counts as 1, so the restart comes when the count reaches
    // 181. newGame sets it back to 0 within the same call, which keeps saved counts within the 180
    // that load accepts.
    if (endFrames_ > kEndPauseFrames) {
        newGame(); // the next frame is the new game's first
    }
}

const std::uint32_t* CoreGame::pixels() const {
    return static_cast<const std::uint32_t*>(surface_->pixels);
}

std::size_t CoreGame::pitch() const {
    return static_cast<std::size_t>(surface_->pitch);
}

// [SECTION] The state -----------------------------------------------------------------------
std::size_t CoreGame::stateSize() const {
    return GameStateSize() + kCorePart;
}

bool CoreGame::save(void* data, std::size_t size) const {
    const std::size_t module = GameStateSize();
    // A larger buffer is accepted here, while load wants the exact size. The module must fill
    // precisely its own share, because the core's part starts right after it.
    if (data == nullptr || size < stateSize() || SaveGameState(data, size) != module) {
        return false;
    }
    std::uint8_t* out = static_cast<std::uint8_t*>(data) + module;
    Put32(out, kCoreMagic);
    Put32(out, kCoreVersion);
    Put32(out, static_cast<std::uint32_t>(frames_));
    Put32(out, static_cast<std::uint32_t>(endFrames_));
    *out++ = static_cast<std::uint8_t>((paused_ ? 1 : 0) | (hint_ ? 2 : 0));
    controls_.save(out);
    out += CoreControls::kStateBytes;
    mixer_.save(out);
    out += Mixer::kStateBytes;
    std::vector<std::uint8_t> pilot;
    if (pilot_) {
        pilot_->SaveMemory(pilot);
    }
    // Memory that does not fit fails the save rather than being cut short.
    if (pilot.size() > kPilotBytes) {
        return false;
    }
    Put32(out, static_cast<std::uint32_t>(pilot.size()));
    if (!pilot.empty()) {
        std::memcpy(out, pilot.data(), pilot.size());
    }
    // The zeros overwrite whatever the caller's buffer held; load refuses a state with anything
    // else in this padding.
    std::memset(out + pilot.size(), 0, kPilotBytes - pilot.size());
    return true;
}

bool CoreGame::load(const void* data, std::size_t size) {
    const std::size_t module = GameStateSize();
    if (data == nullptr || size != stateSize() || host_ == nullptr) {
        return false;
    }
    // The core's part is judged whole before the module sees its own.
    const std::uint8_t* in = static_cast<const std::uint8_t*>(data) + module;
    // The four reads run left to right, each moving the pointer on, so their order must match the
    // writes in save.
    const std::uint32_t magic = Get32(in), version = Get32(in), frames = Get32(in), endFrames = Get32(in);
    const std::uint8_t flags = *in++;
    if (magic != kCoreMagic || version != kCoreVersion || frames > 0x7FFFFFFF ||
        endFrames > static_cast<std::uint32_t>(kEndPauseFrames) || flags > 3) {
        return false;
    }
    // Trial copies take the controls and voices first, so a refusal leaves the playing ones
    // untouched.
    CoreControls controls;
    Mixer voices(bank_);
    if (!controls.load(in) || !voices.load(in + CoreControls::kStateBytes)) {
        return false;
    }
    const std::uint8_t* memory = in + CoreControls::kStateBytes + Mixer::kStateBytes;
    const std::uint32_t pilotSize = Get32(memory);
    // The size is tested first, which keeps memory + pilotSize inside the block. With a size of
    // 100, bytes 100 to 16383 must be zero.
    if (pilotSize > kPilotBytes ||
        std::any_of(memory + pilotSize, memory + kPilotBytes, [](std::uint8_t b) { return b != 0; })) {
        return false;
    }
    // The autopilot's memory counts when it plays now; a state without it
    // gives it a fresh start.
    std::optional<Autopilot> pilot;
    if (pilot_) {
        // freshPilot builds into pilot_, so the playing autopilot is parked in the local, the new
        // one is built, and the second swap puts the old one back. A failed LoadMemory then
        // discards just the new one.
        std::swap(pilot, pilot_);
        freshPilot();
        std::swap(pilot, pilot_);
        if (pilotSize > 0 && !pilot->LoadMemory(memory, pilotSize)) {
            return false;
        }
    }
    // The last step that can refuse the state; the core's own fields change after it succeeds.
    if (!LoadGameState(data, module)) {
        return false;
    }
    if (pilot) {
        pilot_ = std::move(pilot);
    }
    // The trial mixer, on the same bank, has already accepted these bytes.
    mixer_.load(in + CoreControls::kStateBytes);
    controls_ = controls;
    frames_ = frames;
    endFrames_ = endFrames;
    // The flag is not stored but follows from the count: a state saved at 40 comes back as ended,
    // and its next frame counts 41.
    host_->ended = endFrames > 0;
    paused_ = (flags & 1) != 0;
    hint_ = (flags & 2) != 0;
    return true;
}
