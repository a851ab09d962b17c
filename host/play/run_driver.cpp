// The run driver: a run's set-up, its games, the frame policy around each
// Update and RenderFrame, the quick slot and the rewind, and the run's end.
//
// [SECTION] Set-up
// [SECTION] Games
// [SECTION] Frames
// [SECTION] States
// [SECTION] The end
#include "play/run_driver.h"

#include <cstdio>
#include <filesystem>
#include <random>

void RunFail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
}

RunDriver::RunDriver() = default;
RunDriver::~RunDriver() {
    close();
}

void RunDriver::line(const std::string& message) {
    if (hooks.beforeLine) {
        hooks.beforeLine();
    }
    fail(message);
}

void RunDriver::fail(const std::string& message) const {
    if (role_.log) {
        role_.log(message, true);
    } else {
        RunFail(message);
    }
}

void RunDriver::tell(const std::string& message) const {
    if (role_.log) {
        role_.log(message, false);
        return;
    }
    std::fprintf(InfoStream(o_), "%s\n", message.c_str());
    std::fflush(InfoStream(o_));
}

// [SECTION] Set-up ----------------------------------------------------------------------------

int RunDriver::open(const RunSettings& given, const Role& role) {
    o_ = given;
    role_ = role;
    playerPlays_ = role.playerInput && o_.replayPath.empty() && !o_.autoplay;
    std::string error;
    if (!o_.replayPath.empty()) {
        // The whole file is read and checked before anything is played; it
        // brings its own seed and length.
        if (!ReadReplay(o_.replayPath, replay_, error)) {
            fail(error);
            return 2;
        }
        o_.frames = replay_.frames;
        o_.framesGiven = true;
        o_.seed = replay_.seed;
        o_.seedGiven = true;
        if (const std::string why = o_.checkFrames ? o_.checkFrames(o_.frames) : std::string(); !why.empty()) {
            fail(why);
            return 2;
        }
    }
    if (!o_.recordPath.empty() && !o_.seedGiven) {
        // A recording needs its seed: one is drawn here and written down.
        o_.seed = std::random_device{}();
        o_.seedGiven = true;
    }
    if (!setup_.prepare(o_, error)) {
        fail(error);
        return 2;
    }
    if (!o_.recordPath.empty() && !writer_.open(o_.recordPath, o_.seed, error)) {
        fail(error);
        return 2;
    }
    if (!o_.loadStatePath.empty() && !ReadStateFile(o_.loadStatePath, startState_, error)) {
        fail(error);
        return 2;
    }
    const auto seed = o_.seedGiven ? std::optional<std::uint32_t>(o_.seed) : std::nullopt;
    if (role.linked != nullptr) {
        session_.link(*role.linked, seed);
    } else if (!session_.load(o_.modulePath, seed, error)) {
        fail(error);
        return 2;
    }
    exports_ = GameStates{session_.saveState(), session_.loadState()};
    if (!exports_ && (!o_.loadStatePath.empty() || !o_.saveStates.empty())) {
        fail("the module does not export " RAVELMOOR_SAVE_STATE_SYMBOL " and " RAVELMOOR_LOAD_STATE_SYMBOL);
        return 2;
    }
    return 0;
}

// [SECTION] Games -----------------------------------------------------------------------------

bool RunDriver::startGame(const GameOutputs& out) {
    host_ = std::make_unique<RecordingHost>();
    player_.reset();
    if (out.raster != nullptr) {
        player_ = std::make_unique<PlayerHost>(setup_.media, *out.notes, out.raster, out.text, out.sound);
        player_->listStandIns = o_.verbose;
        host_->behind = player_.get();
    } else {
        // Drawn or not, the game is told a whole picture's own size.
        host_->wholePictureSize = [this](const RecordingHost::TextureInfo& t, float& width, float& height) {
            WholePictureSize(setup_.media, t, width, height);
        };
    }
    host_->keepCalls = false;
    pilot_.reset();
    if (o_.autoplay) {
        pilot_.emplace();
    }
    hash_ = CallHash{};
    watch_ = RunWatch{};
    loaded();
    musicDue_ = false;
    states_.newGame();
    attachWatchers();
    cursor_.reset();
    if (replaying()) {
        cursor_.emplace(replay_);
    }
    // The recording holds the first game only.
    input_ = GameInput(session_.client(), games_ == 0 && writer_.isOpen() ? &writer_ : nullptr);
    if (hooks.beforeRender) {
        hooks.beforeRender();
    }
    session_.client()->Initialize(host_.get(), 0, 0);
    if (player_ != nullptr) {
        player_->reportStandIns();
    }
    states_.start(exports_, (playerPlays_ && !role_.frontendStates) || replay_.rewinds);
    const bool first = games_++ == 0;
    // The ring starts with the state the game starts from.
    if (first && !o_.loadStatePath.empty()) {
        if (std::string why; !states_.loadOutside(startState_, input_, why)) {
            fail("state file " + o_.loadStatePath + ": " + why);
            status_ = 2;
            over_ = true;
            return false;
        }
    } else {
        states_.settled();
    }
    // The first picture while the game waits for the player: drawn once, by
    // a frame of no time that is then undone, before any event can reach the
    // game (the undoing would take the event back too). Without savestates
    // it cannot be undone, and the game does not wait. A game played again
    // begins at once: the press that asked for it was the first.
    waiting_ = first && role_.waitForPlayer && playerPlays_ && static_cast<bool>(exports_);
    if (waiting_) {
        quietFrame();
    }
    if (replaying() && replay_.frames == 0) {
        deliver(1);
        over_ = true; // nothing to play
    }
    return true;
}

void RunDriver::attachWatchers() {
    const bool hashing = writer_.isOpen() || replaying();
    setup_.attach(*host_, CallWatchers{&watch_, pilot_ ? &*pilot_ : nullptr, hashing ? &hash_ : nullptr});
    // The game's end as the frames counted see it (the listener is away for a
    // frame of no time).
    host_->listener = [this, watchers = std::move(host_->listener)](const HostCall& c) {
        if (c.op == HostOp::EndGame && !score_) {
            score_ = c.score;
            finished_ = rendering_;
        }
        states_.heard(c);
        if (watchers) {
            watchers(c);
        }
    };
}

void RunDriver::setAutopilot(bool on) {
    if (replaying() || on == o_.autoplay) {
        return;
    }
    o_.autoplay = on;
    playerPlays_ = role_.playerInput && !on;
    pilot_.reset();
    if (on && host_ != nullptr) {
        // It learns the game's pictures as it would have at Initialize.
        pilot_.emplace();
        const auto& textures = host_->textures();
        for (std::size_t i = 0; i < textures.size(); ++i) {
            HostCall c;
            c.op = HostOp::LoadTexture;
            c.text = textures[i].path;
            c.texture = static_cast<int>(i) + 1;
            pilot_->Observe(c);
        }
        waiting_ = false;
    }
    if (host_ != nullptr) {
        attachWatchers();
    }
}

void RunDriver::setSeed(std::optional<std::uint32_t> seed) {
    o_.seedGiven = seed.has_value();
    o_.seed = seed.value_or(0);
    session_.setSeed(seed);
}

void RunDriver::waitAgain() {
    waiting_ = role_.waitForPlayer && playerPlays_ && static_cast<bool>(exports_);
    if (waiting_) {
        quietFrame();
    }
}

bool RunDriver::playAgain() {
    finishRecording();
    std::string error;
    host_->listener = nullptr;
    if (!session_.reload(error)) {
        fail(error);
        status_ = 2;
        over_ = true;
        return false;
    }
    exports_ = GameStates{session_.saveState(), session_.loadState()};
    return true;
}

// [SECTION] Frames ----------------------------------------------------------------------------

// A replay's events of `frame`, its state lines among them; a line it cannot
// follow ends the run with status 3.
void RunDriver::deliver(long frame) {
    cursor_->deliver(frame, [&](const ReplayEvent& e) {
        if (over_) {
            return;
        }
        if (e.kind != ReplayEvent::State) {
            input_.deliver(e);
        } else if (std::string why; !states_.replay(e, input_, why)) {
            line(o_.replayPath + ": the replay cannot go on: " + why);
            status_ = 3;
            over_ = true;
        } else {
            loaded();
            musicDue_ = true;
        }
    });
}

bool RunDriver::step(double elapsed) {
    if (over_) {
        return false;
    }
    ++shown_;
    if (waiting()) {
        return true; // the first picture stays
    }
    const long next = input_.frame() + 1;
    double dt = o_.dtGiven ? o_.dt : elapsed;
    if (cursor_) {
        dt = cursor_->seconds(next);
        deliver(next);
        if (over_) {
            return false;
        }
    } else if (pilot_) {
        pilotKeys_.clear();
        pilot_->Decide(dt, pilotKeys_);
        for (const Autopilot::KeyEvent& k : pilotKeys_) {
            input_.key(k.message, k.key);
        }
    }
    if (musicDue_ && player_ != nullptr) {
        // Play goes on from a loaded moment with the music it had.
        states_.restoreMusic(*player_);
    }
    musicDue_ = false;
    const long frame = input_.update(dt);
    watch_.update(dt);
    if (hooks.beforeRender) {
        hooks.beforeRender();
    }
    // An EndGame before this RenderFrame came from the input: the exit button.
    rendering_ = true;
    session_.client()->RenderFrame();
    rendering_ = false;
    watch_.endFrame(frame);
    if (hooks.afterRender) {
        hooks.afterRender(shown_);
    }
    if (writer_.isOpen() && frame % kReplayCheckEvery == 0) {
        writer_.check(frame, hash_.value());
    }
    if (writer_.isOpen() && frame >= kReplayMostFrames) {
        line("the recording ends after " + std::to_string(frame) + " frames (" + kReplayMostFramesText +
             "), the most a replay holds; the game goes on");
        finishRecording();
    }
    // --save-state counts the first game's frames: the waiting first screen,
    // the rewind and the end screen add none.
    if (games_ == 1) {
        saveStatesAfter(frame);
    }
    states_.settled();
    if (cursor_) {
        checkAfter(frame);
    }
    return !over_;
}

// The states --save-state asks for after this frame.
void RunDriver::saveStatesAfter(long frame) {
    for (const StateSaveRequest& s : o_.saveStates) {
        if (s.frame != frame) {
            continue;
        }
        StateBytes state;
        std::string error;
        if (!states_.save(state)) {
            line("cannot save the game's state after frame " + std::to_string(frame));
            status_ = 1;
        } else if (!WriteStateFile(s.file, state, error)) {
            line(error);
            status_ = 1;
        } else {
            if (hooks.beforeLine) {
                hooks.beforeLine();
            }
            tell("state: " + s.file + " (frame " + std::to_string(frame) + ", checksum " +
                 ChecksumText(StateChecksumOf(state)) + ")");
        }
    }
}

// A replay stops where it leaves the recorded game or reaches its end (where
// the events after its last frame, keys let go as a game ended, are handed over).
void RunDriver::checkAfter(long gameFrame) {
    if (const ReplayCheck* c = cursor_->checkAfter(gameFrame); c != nullptr && c->hash != hash_.value()) {
        line(o_.replayPath + ":" + std::to_string(c->line) + ": the replay went its own way: after frame " +
             std::to_string(gameFrame) + " the host calls differ from the recording's (check " + HashText(c->hash) +
             ", this run " + HashText(hash_.value()) + ")");
        status_ = 3;
        over_ = true;
        return;
    }
    if (gameFrame >= replay_.frames) {
        deliver(gameFrame + 1);
        over_ = true;
        if (status_ == 0 && role_.tellFiles) {
            tell("replay: " + o_.replayPath + " (" + std::to_string(gameFrame) + " frames)");
        }
    }
}

void RunDriver::quietFrame() {
    states_.holdStill();
    auto listener = std::move(host_->listener);
    host_->listener = nullptr;
    if (player_ != nullptr) {
        player_->setQuiet(true);
    }
    session_.client()->Update(0.0);
    if (hooks.beforeRender) {
        hooks.beforeRender();
    }
    session_.client()->RenderFrame();
    if (player_ != nullptr) {
        player_->setQuiet(false);
    }
    host_->listener = std::move(listener);
    states_.restoreTop();
}

// One frame back while Backspace is held, or none once the ring reaches no
// further. The state the game is in is shown by a frame of no time, and then
// loaded again, so that the game goes on from it exactly.
bool RunDriver::rewindStep() {
    ++shown_;
    if (!states_.states()) {
        return false;
    }
    if (states_.stepBack(input_)) {
        loaded();
        musicDue_ = true; // heard once play goes on: the rewind itself is silent
    }
    quietFrame();
    return true;
}

void RunDriver::loaded() {
    score_.reset();
    finished_ = false;
}

// [SECTION] States ----------------------------------------------------------------------------

StateNotice RunDriver::quickSave() {
    StateBytes state;
    std::string error;
    if (!states_.save(state)) {
        return {"Player_StateNotSaved", "the game module has no savestates"};
    }
    if (!WriteStateFile(QuickSlotPath(), state, error)) {
        return {"Player_StateNotSaved", error};
    }
    states_.keptInQuickSlot(state);
    return {"Player_StateSaved", {}};
}

// A quick slot that is missing or refused leaves the game as it was.
StateNotice RunDriver::quickLoad() {
    const std::string path = QuickSlotPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {"Player_StateMissing", {}};
    }
    StateBytes state;
    std::string why;
    if (!states_.states()) {
        return {"Player_StateRefused", "the game module has no savestates"};
    }
    if (!ReadStateFile(path, state, why) || !states_.loadOutside(state, input_, why)) {
        return {"Player_StateRefused", why};
    }
    loaded();
    musicDue_ = true;
    return {"Player_StateLoaded", {}};
}

bool RunDriver::loadState(const StateBytes& state, std::string& why) {
    if (!states_.loadOutside(state, input_, why)) {
        return false;
    }
    loaded();
    return true;
}

// [SECTION] The end ---------------------------------------------------------------------------

bool RunDriver::finishRecording() {
    if (!writer_.isOpen()) {
        return true;
    }
    // The recording holds the first game, whose frames input_ counted while it lasted.
    const long frames = input_.frame();
    std::string why;
    if (!writer_.finish(frames, why)) {
        line(why);
        status_ = status_ == 0 ? 1 : status_;
        return false;
    }
    if (role_.tellFiles) {
        tell("record: " + o_.recordPath + " (" + std::to_string(frames) + " frames)");
    }
    return true;
}

bool RunDriver::finishTrace(std::string& error) {
    if (host_ != nullptr) {
        host_->listener = nullptr;
    }
    return setup_.finishTrace(error);
}

void RunDriver::close() {
    if (host_ != nullptr) {
        host_->listener = nullptr;
    }
    session_.unload();
    host_.reset();
    player_.reset();
}
