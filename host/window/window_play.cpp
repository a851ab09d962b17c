// Game after game in the window: the loop, starting a game on a fresh host,
// playing again, the frame step, and the end screen. The window's events are
// handled in window_events.cpp.
//
// [SECTION] Games
// [SECTION] The frame step
// [SECTION] The end screen and screenshots
#include "window/window_play.h"

#include <cstdio>

#include "media/sound.h"
#include "media/text_drawer.h"
#include "module/session.h"
#include "play/player_host.h"
#include "play/scores.h"
#include "render/renderer.h"
#include "setup.h"
#include "window/keymap.h"
#include "window/window_screen.h"

void WindowFail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
}

WindowPlay::WindowPlay(const WindowParts& parts)
    : o_(parts.options), replay_(parts.replay), setup_(parts.setup), keys_(parts.keys), writer_(parts.writer),
      session_(parts.session), screen_(parts.screen), notes_(parts.notes), renderer_(parts.renderer), text_(parts.text),
      sound_(parts.sound), replaying_(!parts.options.replayPath.empty()),
      playerPlays_(!replaying_ && !parts.options.autoplay),
      input_(parts.session.client(), parts.writer.isOpen() ? &parts.writer : nullptr),
      ticks_(static_cast<double>(SDL_GetPerformanceFrequency())),
      // The default table holds the player's own games; a table named on the
      // command line takes the autopilot's too. (A replay watched here ends
      // with the recording, before any end screen.)
      scoresPath_(!parts.options.scoresPath.empty() ? parts.options.scoresPath
                  : playerPlays_                    ? DefaultScoresPath()
                                                    : std::string()) {
    volume_.music = o_.musicVolume;
    volume_.sound = o_.soundVolume;
    volume_.muted = o_.mute;
    volume_.applyTo(sound_);
}

WindowPlay::~WindowPlay() = default;

void WindowPlay::run() {
    if (std::string why; !pads_.open(why)) {
        notes_("controllers", why);
    }
    startGame();
    last_ = SDL_GetPerformanceCounter();
    if (cursor_ && replay_.frames == 0) {
        cursor_->deliver(1, [&](const ReplayEvent& ev) { deliverReplayed(ev); });
        running_ = false; // nothing to play
    }
    while (running_) {
        const Uint32 frameStart = SDL_GetTicks();
        handleEvents();
        if (!running_) {
            break;
        }
        if (playAgain_ && !startAgain()) {
            break;
        }
        if (paused_) {
            showPaused(); // no Update, no RenderFrame
            pace(frameStart);
            continue;
        }
        const double elapsed = feedFrame();
        if (!running_) {
            break;
        }
        if (!ended_ && rewinding_) {
            rewindStep();
        } else if (!ended_) {
            stepGame(elapsed);
        }
        if (ended_) {
            drawEndScreen();
        }
        const bool overlaid = drawOverlays();
        text_.endFrame();
        takeScreenshots();
        const bool noticed = drawNotice(overlaid);
        screen_.present(ended_ || overlaid || noticed ? screen_.endScreen : screen_.screen);
        if (o_.framesGiven && frame_ >= o_.frames && !replaying_) {
            running_ = false;
        }
        pace(frameStart);
    }
    finishRecording();
    sound_.stopAll();
    session_.unload();
    host_.reset();
    sound_.close();
}

// [SECTION] Games -------------------------------------------------------------------------------

// A fresh host, watchers and screen for a game, then its Initialize.
void WindowPlay::startGame() {
    host_ = std::make_unique<PlayerHost>(setup_.media, notes_, &renderer_, &text_, sound_.isOpen() ? &sound_ : nullptr);
    host_->keepCalls = false;
    host_->listStandIns = o_.verbose;
    if (o_.autoplay) {
        pilot_.emplace();
    }
    hash_ = CallHash{};
    const bool hashing = writer_.isOpen() || replaying_;
    setup_.attach(*host_, CallWatchers{nullptr, pilot_ ? &*pilot_ : nullptr, hashing ? &hash_ : nullptr});
    if (replaying_) {
        cursor_.emplace(replay_);
    }
    hint_ = playerPlays_;
    SDL_SetRenderTarget(screen_.renderer, screen_.screen);
    renderer_.beginFrame();
    session_.client()->Initialize(host_.get(), 0, 0);
    host_->reportStandIns();
    startStates(frame_ == 0);
}

// A recording holds the first game; it ends when another begins.
void WindowPlay::finishRecording() {
    if (writer_.isOpen()) {
        std::string why;
        if (writer_.finish(input_.frame(), why)) {
            std::fprintf(InfoStream(o_), "record: %s (%ld frames)\n", o_.recordPath.c_str(), input_.frame());
        } else {
            WindowFail(why);
            status_ = 1;
        }
    }
}

// Play again: the module loaded afresh and a new game on it. False if the
// module cannot be loaded again.
bool WindowPlay::startAgain() {
    playAgain_ = false;
    ended_.reset();
    held_.clear();
    sound_.stopAll();
    finishRecording();
    std::string error;
    if (!session_.reload(error)) {
        WindowFail(error);
        status_ = 2;
        return false;
    }
    host_.reset();
    renderer_.dropTextures();
    input_ = GameInput(session_.client(), nullptr);
    startGame();
    SDL_ShowCursor(SDL_DISABLE);
    last_ = SDL_GetPerformanceCounter();
    return true;
}

void WindowPlay::releaseAll() {
    for (const int vk : held_) {
        input_.key(kMessageKeyUp, static_cast<std::uint32_t>(vk));
    }
    held_.clear();
}

// [SECTION] The frame step ----------------------------------------------------------------------

// The time the next Update passes, with the replay's or the autopilot's
// input for that frame handed over first.
double WindowPlay::feedFrame() {
    const Uint64 now = SDL_GetPerformanceCounter();
    double elapsed = o_.dtGiven ? o_.dt : static_cast<double>(now - last_) / ticks_;
    last_ = now;
    ++frame_;
    if (cursor_) {
        // The replay's own times and events, to its last frame.
        const long next = input_.frame() + 1;
        elapsed = cursor_->seconds(next);
        cursor_->deliver(next, [&](const ReplayEvent& ev) { deliverReplayed(ev); });
    } else if (pilot_ && !ended_) {
        pilotKeys_.clear();
        pilot_->Decide(elapsed, pilotKeys_);
        for (const Autopilot::KeyEvent& k : pilotKeys_) {
            input_.key(k.message, k.key);
        }
    }
    return elapsed;
}

// Update, then RenderFrame into the screen texture; a recording writes its
// check, a replay checks its own, and a game that has ended shows the end
// screen.
void WindowPlay::stepGame(double elapsed) {
    // An EndGame already in before this frame came from the input: the exit button.
    const bool endedBefore = host_->endedWith().has_value();
    const long gameFrame = input_.update(elapsed);
    SDL_SetRenderTarget(screen_.renderer, screen_.screen);
    renderer_.beginFrame();
    session_.client()->RenderFrame();
    afterGameFrame();
    if (writer_.isOpen() && gameFrame % kReplayCheckEvery == 0) {
        writer_.check(gameFrame, hash_.value());
    }
    if (writer_.isOpen() && gameFrame >= kReplayMostFrames) {
        WindowFail("the recording ends after " + std::to_string(gameFrame) + " frames (" + kReplayMostFramesText +
                   "), the most a replay holds; the game goes on");
        finishRecording();
    }
    if (cursor_) {
        checkReplay(gameFrame);
    } else if (host_->endedWith()) {
        endGame(!endedBefore);
    }
}

// A replay stops where it leaves the recorded game or reaches its end.
void WindowPlay::checkReplay(long gameFrame) {
    if (const ReplayCheck* c = cursor_->checkAfter(gameFrame); c != nullptr && c->hash != hash_.value()) {
        WindowFail(o_.replayPath + ":" + std::to_string(c->line) + ": the replay went its own way: after frame " +
                   std::to_string(gameFrame) + " the host calls differ from the recording's");
        status_ = 3;
        running_ = false;
    }
    if (gameFrame >= replay_.frames) {
        cursor_->deliver(gameFrame + 1, [&](const ReplayEvent& ev) { deliverReplayed(ev); });
        std::fprintf(InfoStream(o_), "replay: %s (%ld frames)\n", o_.replayPath.c_str(), gameFrame);
        running_ = false; // the replay is over
    }
}

// Each frame takes at least the display's frame time. A present that waits
// for the display has already spent it; one that does not (no vsync, or a
// driver that claims it and returns at once) waits here.
void WindowPlay::pace(Uint32 frameStart) const {
    const double frameMs = 1000.0 / screen_.refreshRate;
    const Uint32 spent = SDL_GetTicks() - frameStart;
    if (spent + 1 < frameMs) {
        SDL_Delay(static_cast<Uint32>(frameMs - spent));
    }
}

// [SECTION] The end screen and screenshots ------------------------------------------------------

// The game has ended: its score is kept if it was finished, the keys still
// down are let go and the pointer comes back.
void WindowPlay::endGame(bool finished) {
    const int score = *host_->endedWith();
    ended_.emplace(score, keepScore(score, finished));
    lastScore_ = score;
    lastFinished_ = finished;
    releaseAll();
    SDL_ShowCursor(SDL_ENABLE);
}

// The game in the best-scores table, if the run keeps one; what the end
// screen shows of it.
std::optional<ScoreBoard> WindowPlay::keepScore(int score, bool finished) {
    if (scoresPath_.empty()) {
        return std::nullopt;
    }
    const KeptScore k = KeepScore(scoresPath_, score, finished, Today());
    for (const std::string& w : k.warnings) {
        WindowFail(w);
    }
    ScoreBoard board;
    board.note = !finished ? ScoreBoard::LeftEarly : k.place ? ScoreBoard::Placed : ScoreBoard::NotPlaced;
    board.entries = k.table.entries();
    board.marked = k.place;
    board.kept = k.kept || !finished;
    if (finished && k.place) {
        std::printf("best scores: %d in place %zu (%s)\n", score, *k.place + 1, scoresPath_.c_str());
        std::fflush(stdout);
    }
    return board;
}

// The last game frame with the end screen over it.
void WindowPlay::drawEndScreen() {
    SDL_SetRenderTarget(screen_.renderer, screen_.endScreen);
    SDL_RenderSetClipRect(screen_.renderer, nullptr);
    SDL_RenderCopy(screen_.renderer, screen_.screen, nullptr, nullptr);
    ended_->draw(renderer_, text_);
}

// Screenshots are of the frame as drawn, before the present.
void WindowPlay::takeScreenshots() {
    for (const ScreenshotRequest& s : o_.screenshots) {
        if (s.frame == frame_) {
            std::string error;
            if (screen_.screenshot(s.file, error)) {
                std::fprintf(InfoStream(o_), "screenshot: %s (frame %ld)\n", s.file.c_str(), frame_);
                std::fflush(InfoStream(o_));
            } else {
                WindowFail(error);
                status_ = 1;
            }
        }
    }
}
