// Game after game in the window: the loop, starting a game on a fresh host,
// playing again, the frame step, and the end screen. The window's events,
// the player's comforts and the savestates are parts of their own below.
//
// [SECTION] Games
// [SECTION] The frame step
// [SECTION] The end screen and screenshots
#include "window/window_play.h"

#include <cstdio>

#include "media/images.h"
#include "play/player_host.h"
#include "play/scores.h"
#include "raster/text_drawer.h"
#include "setup.h"
#include "window/keymap.h"
#include "window/sound.h"
#include "window/window_screen.h"

void WindowFail(const std::string& message) {
    RunFail(message);
}

WindowPlay::WindowPlay(const WindowParts& parts)
    : game_(parts), states_(game_), comforts_(game_, parts.run.options()), events_(game_, comforts_, states_),
      o_(parts.run.options()), notes_(parts.notes), ticks_(static_cast<double>(SDL_GetPerformanceFrequency())),
      // The default table holds the player's own games; a table named on the
      // command line takes the autopilot's too. (A replay watched here ends
      // with the recording, before any end screen.)
      scoresPath_(!o_.scoresPath.empty() ? o_.scoresPath
                  : game_.playerPlays    ? DefaultScoresPath()
                                         : std::string()) {
    game_.driver.hooks.beforeRender = [this]() { game_.raster.beginFrame(); };
}

WindowPlay::~WindowPlay() {
    game_.driver.hooks = {};
}

void WindowPlay::run() {
    std::string passedOver;
    if (std::string why; !comforts_.openControllers(why, &passedOver)) {
        notes_("controllers", why);
    }
    if (!passedOver.empty()) {
        notes_("controllers", passedOver);
    }
    startGame();
    game_.last = SDL_GetPerformanceCounter();
    while (game_.running) {
        const Uint32 frameStart = SDL_GetTicks();
        events_.handle();
        if (!game_.running) {
            break;
        }
        if (game_.playAgain && !startAgain()) {
            break;
        }
        if (game_.paused) {
            comforts_.showPaused(); // no Update, no RenderFrame
            pace(frameStart);
            continue;
        }
        const double elapsed = clock();
        if (states_.rewinding()) {
            // From the end screen too: back into the last seconds of the game.
            game_.leaveEndScreen();
            if (game_.driver.rewindStep()) {
                states_.showNotice("Player_Rewinding");
            }
        } else if (!game_.ended) {
            stepGame(elapsed);
        } else {
            game_.driver.idleFrame();
        }
        if (game_.ended) {
            drawEndScreen();
        }
        const bool overlaid = comforts_.drawOverlays();
        game_.text.endFrame();
        takeScreenshots(game_.ended || overlaid ? game_.over : game_.raster);
        const bool noticed = states_.drawNotice(overlaid);
        game_.screen.present(game_.ended || overlaid || noticed ? game_.over.pixels() : game_.raster.pixels());
        if (o_.framesGiven && game_.driver.shownFrames() >= o_.frames && !game_.driver.replaying()) {
            game_.running = false;
        }
        pace(frameStart);
    }
    game_.driver.finishRecording();
    game_.sound.stopAll();
    game_.driver.close();
    game_.sound.close();
}

// [SECTION] Games -------------------------------------------------------------------------------

// A fresh host and screen for a game, then its Initialize.
void WindowPlay::startGame() {
    game_.hint = game_.playerPlays;
    board_.reset();
    entered_ = false;
    if (!game_.driver.startGame(
            GameOutputs{&notes_, &game_.raster, &game_.text, game_.sound.isOpen() ? &game_.sound : nullptr}) ||
        game_.driver.over()) {
        game_.running = false; // a state the game refuses, or a replay of no frames
    }
}

// Play again: the module loaded afresh and a new game on it. False if the
// module cannot be loaded again.
bool WindowPlay::startAgain() {
    game_.playAgain = false;
    game_.ended.reset();
    game_.held.clear();
    game_.sound.stopAll();
    if (!game_.driver.playAgain()) {
        return false;
    }
    game_.raster.dropTextures();
    startGame();
    SDL_ShowCursor(SDL_DISABLE);
    game_.last = SDL_GetPerformanceCounter();
    return game_.running;
}

// [SECTION] The frame step ----------------------------------------------------------------------

// The time since the last frame shown (a replay and --dt have their own).
double WindowPlay::clock() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - game_.last) / ticks_;
    game_.last = now;
    return elapsed;
}

// A frame of the game into the raster; a replay stops where it is
// over or went its own way, and a game that has ended shows the end screen.
void WindowPlay::stepGame(double elapsed) {
    game_.driver.step(elapsed);
    if (game_.driver.over()) {
        game_.running = false;
    } else if (!game_.driver.replaying() && game_.driver.ended()) {
        endGame(game_.driver.finished());
    }
}

// Each frame takes at least the display's frame time. A present that waits
// for the display has already spent it; one that does not (no vsync, or a
// driver that claims it and returns at once) waits here.
void WindowPlay::pace(Uint32 frameStart) const {
    const double frameMs = 1000.0 / game_.screen.refreshRate;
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
    const int score = *game_.driver.score();
    if (!entered_) {
        board_ = keepScore(score, finished);
        entered_ = finished;
    }
    game_.ended.emplace(score, board_);
    lastScore_ = score;
    lastFinished_ = finished;
    game_.releaseAll();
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
    CopyGameFrame(game_.raster, game_.over);
    game_.ended->draw(game_.over, game_.text);
}

// Screenshots are of the picture as drawn, before the notice and the present.
void WindowPlay::takeScreenshots(const Raster& shown) {
    for (const ScreenshotRequest& s : o_.screenshots) {
        if (s.frame == game_.driver.shownFrames()) {
            std::string error;
            if (WritePicturePng(shown.pixels(), kScreenWidth, kScreenHeight, s.file, error)) {
                std::fprintf(InfoStream(o_), "screenshot: %s (frame %ld)\n", s.file.c_str(),
                             game_.driver.shownFrames());
                std::fflush(InfoStream(o_));
            } else {
                WindowFail(error);
                status_ = 1;
            }
        }
    }
}
