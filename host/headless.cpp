// Headless runs: recording only, or drawn into a memory surface for
// screenshots; and the export of the stand-in sheets.
#include "headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "images.h"
#include "player_host.h"
#include "recording_host.h"
#include "renderer.h"
#include "session.h"
#include "setup.h"
#include "stand_in_art.h"
#include "text_drawer.h"

namespace {
// Errors go to stderr, so the summary and the file names printed on stdout stay free of them.
void Fail(const std::string& message) {
    std::fprintf(stderr, "ravelmoor-play: %s\n", message.c_str());
}

// The flag decides, not the value: a given seed of 0 is still passed on, while nullopt loads the
// game with no seed chosen.
std::optional<std::uint32_t> Seed(const Options& o) {
    return o.seedGiven ? std::optional<std::uint32_t>(o.seed) : std::nullopt;
}

// Drives `frames` frames of Update then RenderFrame.
void Drive(const Options& o, IMiniGameClient& client, const RecordingHost& host, const HeadlessHooks& hooks,
           const std::function<void()>& beforeRender, const std::function<void(long)>& afterFrame) {
    // Frames count from 1, the same numbering as the screenshot requests; Initialize has run
    // before and belongs to no frame.
    for (long f = 1; f <= o.frames; ++f) {
        if (hooks.beforeUpdate) {
            hooks.beforeUpdate(f, client);
        }
        client.Update(o.dt);
        if (beforeRender) {
            beforeRender();
        }
        client.RenderFrame();
        // Runs before hooks.afterRender, so a frame's screenshots are already written when the
        // hook sees that frame.
        if (afterFrame) {
            afterFrame(f);
        }
        if (hooks.afterRender) {
            hooks.afterRender(f, host);
        }
    }
}
} // namespace

void PrintSummary(const Options& o, const RecordingHost& host, long frames) {
    std::printf("frames: %ld\n", frames);
    // Derived from the fixed step, not from a clock: 600 frames at a dt of 0.05 print 30.00,
    // however long the run took.
    std::printf("game seconds: %.2f\n", static_cast<double>(frames) * o.dt);
    std::printf("host calls: %zu\n", host.totalCalls());
    for (int op = 0; op < static_cast<int>(HostOp::Count); ++op) {
        const std::size_t n = host.count(static_cast<HostOp>(op));
        // Host calls the game never made get no line.
        if (n > 0) {
            std::printf("  %-13s %zu\n", HostOpName(static_cast<HostOp>(op)), n);
        }
    }
    // Tests whether a score was reported, not its value, so a reported 0 is printed as a score.
    if (host.lastEndGameScore()) {
        std::printf("end game score: %d\n", *host.lastEndGameScore());
    } else {
        std::printf("end game score: none (the game is still running)\n");
    }
    if (!o.tracePath.empty()) {
        std::printf("trace: %s\n", o.tracePath.c_str());
    }
}

int RunHeadless(const Options& o, const HeadlessHooks& hooks) {
    PlayerSetup setup;
    std::string error;
    // Setup and load failures return 2 before any frame is played; 1 is kept for pictures that
    // could not be written.
    if (!setup.prepare(o, error)) {
        Fail(error);
        return 2;
    }
    GameSession session;
    if (!session.load(o.modulePath, Seed(o), error)) {
        Fail(error);
        return 2;
    }

    if (o.screenshots.empty()) {
        // No pictures wanted: the recording host alone, nothing drawn.
        RecordingHost host;
        // The summary needs only counts, so the calls themselves are not kept, however long the
        // run is.
        host.keepCalls = false;
        // Attached before Initialize, so that the calls made during Initialize reach the trace
        // too.
        setup.attachTrace(host);
        session.client()->Initialize(&host, 0, 0);
        Drive(o, *session.client(), host, hooks, nullptr, nullptr);
        PrintSummary(o, host, o.frames);
        return 0;
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // The software renderer draws straight into the surface's pixels, which is why a screenshot
    // can be written from the surface. Without a surface it is not created, and the null check
    // below covers both failures.
    SDL_Renderer* sdl = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (sdl == nullptr) {
        Fail(std::string("cannot draw headless: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return 2;
    }
    int status = 0;
    {
        // This inner scope makes the host, the text drawer and the renderer wrapper go before the
        // SDL renderer and surface they draw with are destroyed below.
        NoteOnce notes;
        Renderer renderer(sdl);
        TextDrawer text(setup.strings);
        // A font that cannot be opened is only noted; the run goes on.
        if (!text.open(setup.font, setup.boldFont, error)) {
            notes("text", error);
        }
        PlayerHost host(setup.media, notes, &renderer, &text, nullptr);
        host.keepCalls = false;
        setup.attachTrace(host);
        // A multimap, since several files may be asked for the same frame.
        std::multimap<long, std::string> shots;
        for (const ScreenshotRequest& s : o.screenshots) {
            shots.emplace(s.frame, s.file);
        }
        // Initialize is handed the drawing host, so a frame is begun first for anything it draws.
        renderer.beginFrame();
        session.client()->Initialize(&host, 0, 0);
        Drive(
            o, *session.client(), host, hooks, [&]() { renderer.beginFrame(); },
            [&](long frame) {
                text.endFrame();
                // With requests 10 to a.png, 10 to b.png and 20 to c.png, frame 10 yields the
                // first two, and frame 11 an empty range that returns without flushing.
                auto [from, to] = shots.equal_range(frame);
                if (from == to) {
                    return;
                }
                // SDL may queue drawing commands; the flush carries them out before the surface's
                // pixels are read.
                SDL_RenderFlush(sdl);
                for (auto it = from; it != to; ++it) {
                    std::string why;
                    if (WriteSurfacePng(surface, it->second, why)) {
                        std::printf("screenshot: %s (frame %ld)\n", it->second.c_str(), frame);
                    } else {
                        Fail(why);
                        // A failed picture does not stop the run: the other files and frames still
                        // follow, and the exit code stays 1.
                        status = 1;
                    }
                }
            });
        PrintSummary(o, host, o.frames);
        // The game was given a pointer to the host, so it is unloaded while the host and its
        // renderer still exist.
        session.unload();
    }
    // The renderer goes first because it draws into the surface.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return status;
}

int ExportArt(const Options& o) {
    std::error_code ec;
    // The error code overload does not throw on failure; the directory test that follows decides,
    // so a folder that already exists is accepted.
    std::filesystem::create_directories(o.exportArtDir, ec);
    if (!std::filesystem::is_directory(o.exportArtDir)) {
        Fail("cannot make folder " + o.exportArtDir);
        return 2;
    }
    GameSession session;
    std::string error;
    if (!session.load(o.modulePath, Seed(o), error)) {
        Fail(error);
        return 2;
    }
    RecordingHost host;
    // No frame is run: the sheets come from the textures loaded during Initialize, read back from
    // the recorded calls.
    session.client()->Initialize(&host, 0, 0);
    int status = 0;
    for (const HostCall& c : host.callsOf(HostOp::LoadTexture)) {
        const GridRequest request{c.width, c.height, c.originX, c.originY, c.left,
                                  c.top,   c.right,  c.bottom,  c.columns, c.rows};
        std::string name = std::filesystem::path(WithExtension(c.text, ".png")).filename().string();
        // Where a backslash is not a path separator, filename() keeps "art\gem.png" whole; cutting
        // after the last slash of either kind leaves "gem.png", so the file lands directly in the
        // export folder.
        const std::size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        const std::string file = (std::filesystem::path(o.exportArtDir) / name).string();
        if (!WritePng(PaintStandIn(c.text, request), file, error)) {
            // One failed sheet does not stop the export; the rest are still written and the exit
            // code becomes 1.
            Fail(error);
            status = 1;
        } else {
            std::printf("%s\n", file.c_str());
        }
    }
    session.unload();
    return status;
}
