// Game after game in the window: the loop, starting a game on a fresh host,
// playing again, the frame step, and the end screen. The window's events are
// handled in window_events.cpp.
//
// [SECTION] Games
// [SECTION] The frame step
// [SECTION] The end screen and screenshots
#include "window/window_play.h"

#include <cstdio>

#include "media/images.h"
#include "media/sound.h"
#include "play/player_host.h"
#include "play/scores.h"
#include "raster/text_drawer.h"
#include "setup.h"
#include "window/keymap.h"
#include "window/window_screen.h"

void WindowFail(const std::string& message) {
    RunFail(message);
}

WindowPlay::WindowPlay(const WindowParts& parts)
    : run_(parts.run), o_(parts.run.options()), keys_(parts.keys), screen_(parts.screen), notes_(parts.notes),
      raster_(parts.raster), text_(parts.text), sound_(parts.sound), playerPlays_(parts.run.playerPlays()),
      ticks_(static_cast<double>(SDL_GetPerformanceFrequency())),
      // The default table holds the player's own games; a table named on the
      // command line takes the autopilot's too. (A replay watched here ends
      // with the recording, before any end screen.)
      scoresPath_(!o_.scoresPath.empty() ? o_.scoresPath
                  : playerPlays_         ? DefaultScoresPath()
                                         : std::string()) {
    volume_.music = o_.musicVolume;
    volume_.sound = o_.soundVolume;
    volume_.muted = o_.mute;
    volume_.applyTo(sound_);
    run_.hooks.beforeRender = [this]() { raster_.beginFrame(); };
}

WindowPlay::~WindowPlay() {
    run_.hooks = {};
}

void WindowPlay::run() {
    std::string passedOver;
    if (std::string why; !pads_.open(why, &passedOver)) {
        notes_("controllers", why);
    }
    if (!passedOver.empty()) {
        notes_("controllers", passedOver);
    }
    startGame();
    last_ = SDL_GetPerformanceCounter();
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
        const double elapsed = clock();
        if (rewinding_) {
            // From the end screen too: back into the last seconds of the game.
            leaveEndScreen();
            if (run_.rewindStep()) {
                showNotice("Player_Rewinding");
            }
        } else if (!ended_) {
            stepGame(elapsed);
        } else {
            run_.idleFrame();
        }
        if (ended_) {
            drawEndScreen();
        }
        const bool overlaid = drawOverlays();
        text_.endFrame();
        takeScreenshots(ended_ || overlaid ? over_ : raster_);
        const bool noticed = drawNotice(overlaid);
        screen_.present(ended_ || overlaid || noticed ? over_.pixels() : raster_.pixels());
        if (o_.framesGiven && run_.shownFrames() >= o_.frames && !run_.replaying()) {
            running_ = false;
        }
        pace(frameStart);
    }
    run_.finishRecording();
    sound_.stopAll();
    run_.close();
    sound_.close();
}

// [SECTION] Games -------------------------------------------------------------------------------

// A fresh host and screen for a game, then its Initialize.
void WindowPlay::startGame() {
    hint_ = playerPlays_;
    board_.reset();
    entered_ = false;
    if (!run_.startGame(GameOutputs{&notes_, &raster_, &text_, sound_.isOpen() ? &sound_ : nullptr}) || run_.over()) {
        running_ = false; // a state the game refuses, or a replay of no frames
    }
}

// Play again: the module loaded afresh and a new game on it. False if the
// module cannot be loaded again.
bool WindowPlay::startAgain() {
    playAgain_ = false;
    ended_.reset();
    held_.clear();
    sound_.stopAll();
    if (!run_.playAgain()) {
        return false;
    }
    raster_.dropTextures();
    startGame();
    SDL_ShowCursor(SDL_DISABLE);
    last_ = SDL_GetPerformanceCounter();
    return running_;
}

// The first key press, click or controller button takes the controls hint
// away, and a game that waited for it begins with it.
void WindowPlay::playerPressed() {
    hint_ = false;
    run_.playerPressed();
}

void WindowPlay::releaseAll() {
    for (const int vk : held_) {
        run_.input().key(kMessageKeyUp, static_cast<std::uint32_t>(vk));
    }
    held_.clear();
}

// [SECTION] The frame step ----------------------------------------------------------------------

// The time since the last frame shown (a replay and --dt have their own).
double WindowPlay::clock() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - last_) / ticks_;
    last_ = now;
    return elapsed;
}

// A frame of the game into the raster; a replay stops where it is
// over or went its own way, and a game that has ended shows the end screen.
void WindowPlay::stepGame(double elapsed) {
    run_.step(elapsed);
    if (run_.over()) {
        running_ = false;
    } else if (!run_.replaying() && run_.ended()) {
        endGame(run_.finished());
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
// A game the quick slot or the rewind took back into play keeps the place
// its first finished end gave it: it is entered once.
void WindowPlay::endGame(bool finished) {
    const int score = *run_.score();
    if (!entered_) {
        board_ = keepScore(score, finished);
        entered_ = finished;
    }
    ended_.emplace(score, board_);
    lastScore_ = score;
    lastFinished_ = finished;
    releaseAll();
    SDL_ShowCursor(SDL_ENABLE);
}

// A state loaded on the end screen takes the game back into play.
void WindowPlay::leaveEndScreen() {
    if (ended_) {
        ended_.reset();
        SDL_ShowCursor(SDL_DISABLE);
    }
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
    CopyGameFrame(raster_, over_);
    ended_->draw(over_, text_);
}

// Screenshots are of the picture as drawn, before the notice and the present.
void WindowPlay::takeScreenshots(const Raster& shown) {
    for (const ScreenshotRequest& s : o_.screenshots) {
        if (s.frame == run_.shownFrames()) {
            std::string error;
            if (WritePicturePng(shown.pixels(), kScreenWidth, kScreenHeight, s.file, error)) {
                std::fprintf(InfoStream(o_), "screenshot: %s (frame %ld)\n", s.file.c_str(), run_.shownFrames());
                std::fflush(InfoStream(o_));
            } else {
                WindowFail(error);
                status_ = 1;
            }
        }
    }
}
