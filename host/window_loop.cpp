// The window loop: events to the game's messages, one Update and RenderFrame
// per displayed frame into the screen texture, the letterboxed present, and
// the end-of-game screen. The game's input comes from the player, the
// autopilot or a replay, and can be recorded.
#include "window_loop.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "autopilot.h"
#include "end_screen.h"
#include "game_input.h"
#include "images.h"
#include "keymap.h"
#include "letterbox.h"
#include "player_host.h"
#include "renderer.h"
#include "replay.h"
#include "session.h"
#include "setup.h"
#include "sound.h"
#include "text_drawer.h"

namespace {
constexpr unsigned kMouseMove = 512, kLeftDown = 513, kLeftUp = 514, kRightDown = 516, kRightUp = 517;
// Without vsync the loop holds itself to about this many frames a second.
constexpr Uint32 kFrameMilliseconds = 16;

// Prints and nothing more: the caller picks the exit status. A screenshot that fails is reported
// this way too, and the game goes on.
void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
}

// Owns the window and all that is made from it. RunWindow declares it outside the block that holds
// the renderer wrapper, text and sound, so those are gone before the destructor shuts SDL down.
struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* screen = nullptr;    // the game's 800 × 600 screen
    SDL_Texture* endScreen = nullptr; // the last frame with the end screen over it
    // Taken from the renderer actually made; when false, the loop sleeps to hold its own pace.
    bool vsync = false;

    ~Sdl() {
        // Textures go before their renderer and the renderer before its window. Members still
        // null, after an open() that failed early, are passed over.
        if (endScreen != nullptr) {
            SDL_DestroyTexture(endScreen);
        }
        if (screen != nullptr) {
            SDL_DestroyTexture(screen);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }

    bool open(const Options& o, std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        const Uint32 flags = SDL_WINDOW_RESIZABLE | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window = SDL_CreateWindow("Ravelmoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * o.scale,
                                  kScreenHeight * o.scale, flags);
        if (window == nullptr) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window, kScreenWidth / 4, kScreenHeight / 4);
        renderer = SDL_CreateRenderer(
            window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        // The software renderer is the second choice, and failing to get that one as well is what
        // makes open() give up.
        if (renderer == nullptr) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (renderer == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth,
                                   kScreenHeight);
        endScreen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kScreenWidth,
                                      kScreenHeight);
        if (screen == nullptr || endScreen == nullptr) {
            error = std::string("cannot make the screen texture: ") + SDL_GetError();
            return false;
        }
        return true;
    }

    Letterbox letterbox() const {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        return FitScreen(ow, oh);
    }

    // A window point to a screen point.
    void toScreen(int wx, int wy, int& sx, int& sy) const {
        // Output pixels place the letterbox and window units measure the mouse, so the conversion
        // takes both sizes.
        int ow = 0, oh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_GetWindowSize(window, &ww, &wh);
        WindowToScreen(FitScreen(ow, oh), ow, oh, ww, wh, wx, wy, sx, sy);
    }

    void present(SDL_Texture* what) {
        // Leaves the window as the render target, which is why the loop selects a texture again
        // before each frame's drawing.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // The remainder of the width over 800 picks the filter: 2400 is drawn with nearest, 1200
        // with linear.
        const Letterbox lb = letterbox();
        // Whole multiples stay sharp; anything else is smoothed.
        SDL_SetTextureScaleMode(what, lb.w % kScreenWidth == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const SDL_Rect dst{lb.x, lb.y, lb.w, lb.h};
        SDL_RenderCopy(renderer, what, nullptr, &dst);
        SDL_RenderPresent(renderer);
    }

    // The current target's 800 × 600 pixels as PNG.
    bool screenshot(const std::string& file, std::string& error) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // Reads whatever target is set, whole, into a buffer of screen size. It therefore has to
        // run while one of the two textures is the target, before present() switches to the
        // window.
        if (s == nullptr ||
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
            error = std::string("cannot read the screen: ") + SDL_GetError();
            SDL_FreeSurface(s);
            return false;
        }
        const bool ok = WriteSurfacePng(s, file, error);
        SDL_FreeSurface(s);
        return ok;
    }
};
} // namespace

// Returns 0 after a normal run, 1 when the window cannot be opened or a recording cannot be
// finished, 2 when an input, the setup or the game module fails, and 3 when a replay departs from
// its recording. Files, setup and module come before the window, so a bad option never flashes one
// up.
int RunWindow(const Options& given) {
    Options o = given;
    std::string error;
    Replay replay;
    if (!o.replayPath.empty()) {
        if (!ReadReplay(o.replayPath, replay, error)) {
            Fail(error);
            return 2;
        }
        // The replay's seed and length replace those of the options, and the frame options are
        // then checked again against the new length.
        o.seed = replay.seed;
        o.seedGiven = true;
        o.frames = replay.frames;
        if (const ParseResult r = CheckFrames(o); r.outcome == ParseResult::Fail) {
            Fail(r.error);
            return 2;
        }
    }
    // Drawn once, before both the recording and the module are opened, so the two get the same
    // number.
    if (!o.recordPath.empty() && !o.seedGiven) {
        o.seed = std::random_device{}(); // a recording needs its seed written down
        o.seedGiven = true;
    }
    PlayerSetup setup;
    if (!setup.prepare(o, error)) {
        Fail(error);
        return 2;
    }
    KeyMap keys;
    if (!o.keysPath.empty()) {
        std::vector<std::string> problems;
        if (!keys.load(o.keysPath, problems)) {
            // Shows the first problem alone, and so counts on load() adding at least one whenever
            // it returns false.
            Fail("keys file " + o.keysPath + ": " + problems.front());
            return 2;
        }
    }
    ReplayWriter writer;
    if (!o.recordPath.empty() && !writer.open(o.recordPath, o.seed, error)) {
        Fail(error);
        return 2;
    }
    GameSession session;
    // No seed is passed as nullopt rather than 0, so a given seed of 0 still counts as given.
    if (!session.load(o.modulePath, o.seedGiven ? std::optional<std::uint32_t>(o.seed) : std::nullopt, error)) {
        Fail(error);
        return 2;
    }
    // Only the player's own play takes keys and mouse from the window.
    const bool replaying = !o.replayPath.empty();
    // Under a replay or the autopilot the window's game keys and mouse are dropped; closing it,
    // Escape and F11 still work.
    const bool playerPlays = !replaying && !o.autoplay;

    Sdl sdl;
    if (!sdl.open(o, error)) {
        Fail(error);
        return 1;
    }
    // Both outlive the block below because they are read after the game is torn down. The score is
    // that of the last game that reached its end, even if another was begun and left.
    std::optional<int> lastScore;
    int status = 0;
    {
        // Declared first in the block, since the sound callback and the hosts refer to it and must
        // be gone before it is.
        NoteOnce notes;
        Renderer renderer(sdl.renderer);
        TextDrawer text(setup.strings);
        // Missing fonts or sound are noted, not fatal. A sound player that is not open is handed
        // to the host as null.
        if (!text.open(setup.font, setup.boldFont, error)) {
            notes("text", error);
        }
        SoundPlayer sound(setup.media, [&notes](const std::string& path, const std::string& why) { notes(path, why); });
        if (!o.mute && !sound.open(error)) {
            notes("sound", error + "; playing silent");
        }
        SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer

        std::unique_ptr<PlayerHost> host;
        std::optional<Autopilot> pilot;
        CallHash hash;
        std::optional<ReplayCursor> cursor;
        GameInput input(session.client(), writer.isOpen() ? &writer : nullptr);
        // Runs for the first game and for each play again. The host, autopilot, hash and replay
        // cursor are made anew, so nothing they gathered carries over into the next game.
        auto startGame = [&]() {
            host =
                std::make_unique<PlayerHost>(setup.media, notes, &renderer, &text, sound.isOpen() ? &sound : nullptr);
            host->keepCalls = false;
            if (o.autoplay) {
                pilot.emplace();
            }
            hash = CallHash{};
            const bool hashing = writer.isOpen() || replaying;
            // Attached before Initialize, so that the host calls the game makes while starting are
            // watched and hashed too. The hash is kept up only when a recording or a replay needs
            // it.
            setup.attach(*host, CallWatchers{nullptr, pilot ? &*pilot : nullptr, hashing ? &hash : nullptr});
            if (replaying) {
                cursor.emplace(replay);
            }
            // The target is set before Initialize so that anything the game draws while starting
            // lands in its screen texture.
            SDL_SetRenderTarget(sdl.renderer, sdl.screen);
            renderer.beginFrame();
            session.client()->Initialize(host.get(), 0, 0);
        };
        startGame();
        // A recording holds the first game; it ends when another begins.
        auto finishRecording = [&]() {
            // Called at each play again and once more after the loop, so it does nothing when no
            // recording is open.
            if (writer.isOpen()) {
                std::string why;
                if (writer.finish(input.frame(), why)) {
                    std::printf("record: %s (%ld frames)\n", o.recordPath.c_str(), input.frame());
                } else {
                    Fail(why);
                    status = 1;
                }
            }
        };
        std::vector<Autopilot::KeyEvent> pilotKeys;

        std::optional<EndScreen> ended;
        std::set<int> held; // game keys down, released if the window loses focus
        // Gives the game a key-up for each key it still believes is down; without this a key held
        // when the focus goes would stay pressed in the game.
        auto releaseAll = [&]() {
            for (const int vk : held) {
                input.key(kKeyUp, static_cast<std::uint32_t>(vk));
            }
            held.clear();
        };
        bool running = true, playAgain = false;
        long frame = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());

        // A replay of no frames still has its events for frame 1 delivered, then skips the loop,
        // which would otherwise run an update the recording does not have.
        if (cursor && replay.frames == 0) {
            cursor->deliver(1, [&](const ReplayEvent& ev) { input.deliver(ev); });
            running = false; // nothing to play
        }
        while (running) {
            const Uint32 frameStart = SDL_GetTicks();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                int sx = 0, sy = 0;
                switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !ended) {
                        releaseAll();
                    }
                    break;
                case SDL_KEYDOWN:
                    // Stands ahead of the branches below, so holding F11 switches full screen once
                    // instead of flickering, and a held Return asks for one new game.
                    if (e.key.repeat != 0) {
                        break; // a held key is one press
                    }
                    if (e.key.keysym.sym == SDLK_F11) {
                        const bool full = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                        SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    } else if (e.key.keysym.sym == SDLK_ESCAPE) {
                        running = false;
                    } else if (ended) {
                        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                            // Only marks the wish: the restart waits until the event queue is
                            // empty, so no event is handled halfway through a change of game.
                            playAgain = true;
                        }
                    } else if (const int vk = keys.translate(e.key.keysym.sym); vk >= 0 && playerPlays) {
                        // A code below 0 means the key is not a game key. The set holds a code
                        // once, so if two keys share one, letting go of either releases it.
                        held.insert(vk);
                        input.key(kKeyDown, static_cast<std::uint32_t>(vk));
                    }
                    break;
                case SDL_KEYUP:
                    if (!ended && playerPlays) {
                        if (const int vk = keys.translate(e.key.keysym.sym); vk >= 0) {
                            held.erase(vk);
                            input.key(kKeyUp, static_cast<std::uint32_t>(vk));
                        }
                    }
                    break;
                case SDL_MOUSEMOTION:
                    sdl.toScreen(e.motion.x, e.motion.y, sx, sy);
                    if (ended) {
                        ended->hover(sx, sy);
                    } else if (playerPlays) {
                        input.mouse(kMouseMove, sx, sy);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    sdl.toScreen(e.button.x, e.button.y, sx, sy);
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    if (ended) {
                        if (down && e.button.button == SDL_BUTTON_LEFT) {
                            const EndScreen::Choice c = EndScreen::At(sx, sy);
                            // Joined to the earlier values, so that a second click in the same
                            // batch of events cannot undo the first.
                            playAgain = playAgain || c == EndScreen::PlayAgain;
                            running = running && c != EndScreen::Quit;
                        }
                    } else if (!playerPlays) {
                        break;
                    } else if (e.button.button == SDL_BUTTON_LEFT) {
                        input.mouse(down ? kLeftDown : kLeftUp, sx, sy);
                    } else if (e.button.button == SDL_BUTTON_RIGHT) {
                        input.mouse(down ? kRightDown : kRightUp, sx, sy);
                    }
                    break;
                }
                default:
                    break;
                }
            }
            // Tested before the restart, so quitting wins when both were asked for in one batch.
            if (!running) {
                break;
            }
            // The order matters: the recording is finished while input still counts the old game's
            // frames, the module is reloaded before the host it was given is destroyed, and input
            // is rebuilt because it holds the client of the old session.
            if (playAgain) {
                playAgain = false;
                ended.reset();
                held.clear();
                sound.stopAll();
                finishRecording();
                if (!session.reload(error)) {
                    Fail(error);
                    status = 2;
                    break;
                }
                host.reset();
                renderer.dropTextures();
                // No writer this time, since the recording covers the first game alone.
                input = GameInput(session.client(), nullptr);
                startGame();
                SDL_ShowCursor(SDL_DISABLE);
                // Starts the clock afresh, so the time spent reloading is not handed to the new
                // game as one long first frame.
                last = SDL_GetPerformanceCounter();
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            // Counter ticks to seconds: 200,000 ticks at 10,000,000 a second make 0.02. A given
            // step replaces the measured time, which makes each update the same length.
            double elapsed = o.dtGiven ? o.dt : static_cast<double>(now - last) / ticks;
            last = now;
            // Counts displayed frames, end screen included, and is not set back by a new game.
            // Screenshots and the frame limit go by it, while recordings and replays go by the
            // number input.update returns.
            ++frame;
            if (cursor) {
                // The replay's own times and events, to its last frame.
                const long next = input.frame() + 1;
                // The recorded time overrides both the clock and a given step. Events go in before
                // the update of the frame they belong to.
                elapsed = cursor->seconds(next);
                cursor->deliver(next, [&](const ReplayEvent& ev) { input.deliver(ev); });
            } else if (pilot && !ended) {
                pilotKeys.clear();
                // The autopilot's keys take the same way in as the player's, through input, so
                // they can be recorded as well.
                pilot->Decide(elapsed, pilotKeys);
                for (const Autopilot::KeyEvent& k : pilotKeys) {
                    input.key(k.message, k.key);
                }
            }
            if (!ended) {
                // The game is stepped and then drawn, and neither happens once it has ended, so
                // its last frame stays in the screen texture.
                const long gameFrame = input.update(elapsed);
                SDL_SetRenderTarget(sdl.renderer, sdl.screen);
                renderer.beginFrame();
                session.client()->RenderFrame();
                // Taken after RenderFrame so the hash includes this frame's drawing calls; the
                // replay compares at the same point, or equal runs would not match.
                if (writer.isOpen() && gameFrame % kReplayCheckEvery == 0) {
                    writer.check(gameFrame, hash.value());
                }
                if (cursor) {
                    if (const ReplayCheck* c = cursor->checkAfter(gameFrame); c != nullptr && c->hash != hash.value()) {
                        Fail(o.replayPath + ":" + std::to_string(c->line) +
                             ": the replay went its own way: after frame " + std::to_string(gameFrame) +
                             " the host calls differ from the recording's");
                        // The frame is still shown before the loop ends, and the status tells a
                        // diverged replay from one that could not be read.
                        status = 3;
                        running = false;
                    }
                    // With a length of 300, the events filed under frame 301 are handed over here,
                    // after update 300, as no further update will come to bring them in.
                    if (gameFrame >= replay.frames) {
                        cursor->deliver(gameFrame + 1, [&](const ReplayEvent& ev) { input.deliver(ev); });
                        std::printf("replay: %s (%ld frames)\n", o.replayPath.c_str(), gameFrame);
                        running = false; // the replay is over
                    }
                } else if (host->endedWith()) {
                    // Reached only without a replay, which plays on to its recorded length instead
                    // of stopping at an end screen.
                    ended.emplace(*host->endedWith());
                    lastScore = host->endedWith();
                    releaseAll();
                    SDL_ShowCursor(SDL_ENABLE);
                }
            }
            if (ended) {
                // Built again each frame from the untouched game picture, so a changed hover does
                // not draw over the last one. The clip is lifted first because it would also cut
                // the copy.
                SDL_SetRenderTarget(sdl.renderer, sdl.endScreen);
                SDL_RenderSetClipRect(sdl.renderer, nullptr);
                SDL_RenderCopy(sdl.renderer, sdl.screen, nullptr, nullptr);
                ended->draw(renderer, text);
            }
            text.endFrame();
            // Taken before present(), while the texture just drawn is still the target, so a shot
            // shows the end screen when there is one.
            for (const ScreenshotRequest& s : o.screenshots) {
                if (s.frame == frame) {
                    if (sdl.screenshot(s.file, error)) {
                        std::printf("screenshot: %s (frame %ld)\n", s.file.c_str(), frame);
                        std::fflush(stdout);
                    } else {
                        Fail(error);
                    }
                }
            }
            sdl.present(ended ? sdl.endScreen : sdl.screen);
            // Tested after the frame is shown, so a limit of 1 displays one frame. A replay stops
            // by its own count above.
            if (o.framesGiven && frame >= o.frames && !replaying) {
                running = false;
            }
            // Sleeps for what is left of the frame: 5 ms of work leaves 11 ms, and 16 or more
            // leaves none.
            if (!sdl.vsync) {
                const Uint32 spent = SDL_GetTicks() - frameStart;
                if (spent < kFrameMilliseconds) {
                    SDL_Delay(kFrameMilliseconds - spent);
                }
            }
        }
        // Leaving the loop by any route comes through here, with input still alive to tell how
        // many frames were recorded.
        finishRecording();
        sound.stopAll();
        // The module goes before the host because Initialize gave it a bare pointer to that host,
        // and the sound player closes last because the host was given a pointer to it.
        session.unload();
        host.reset();
        sound.close();
    }
    if (lastScore) {
        std::printf("score: %d\n", *lastScore);
    } else {
        std::printf("score: none (the game was left before it ended)\n");
    }
    return status;
}
