// One frame is the same bytes in every native player: the headless run's
// screenshot, the window's picture (its --screenshot, the bytes it uploads,
// put through the window's streaming texture onto an SDL software target of
// 800 × 600 and read back) and the frontend core's frame, all drawn by the
// one raster. Each moment starts from a state of a seeded run on one of the four
// levels and lets the autopilot play on to a frame with the HUD's text, the
// view's clip, and the fades, scaled scenery and faded sprites the game
// draws there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "media/images.h"
#include "play/savestates.h"
#include "support.h"
#include "test_frontend.h"
#include "window/window_screen.h"

namespace {
struct Moment {
    const char* name;
    const char* state; // in the state corpus
    long frames;       // played from it
};
constexpr Moment kMoments[] = {
    {"level 1: a heart rises, fading, from a blow", "seed2_frame000850_level1", 30},
    {"level 2: the island drawn wider than its picture", "seed2_frame004250_level2", 30},
    {"level 3: the beach, the ship and a heart", "seed2_frame007650_level3", 30},
    {"level 4: the rescue, a stalactite fading in", "seed2_frame022950_level4", 40},
    {"the fade back to the ship, half dark", "seed2_frame024650_level1", 40},
};

class SamePicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
        }
        dir = FreshFolder("same-picture");
        xvfb = std::make_unique<VirtualDisplay>(dir);
        ASSERT_FALSE(xvfb->name.empty()) << xvfb->log;
    }

    // What a player run of `m` wrote as its screenshot, as 0xRRGGBB, and
    // that it is opaque.
    std::vector<std::uint32_t> Shot(const std::string& run, const Moment& m, const std::string& name) {
        const std::string frames = std::to_string(m.frames), png = dir + "/" + name + ".png";
        std::string out;
        EXPECT_EQ(RunCommand(run + " --mute --seed 2 --autoplay --dt 0.016666666666666666 --load-state " +
                                 Quote(State(m)) + " --frames " + frames + " --screenshot " + frames + ":" + Quote(png),
                             &out),
                  0)
            << out;
        RgbaImage image;
        std::string error;
        EXPECT_TRUE(ReadPicture(png, image, error)) << error;
        EXPECT_EQ(SeeThrough(image), 0u) << name << ": pixels that are not opaque";
        return RgbWords(image);
    }

    // The core's frame after the same moment: its own state of a fresh game
    // with the module's part taken from the state file.
    static std::vector<std::uint32_t> CoreFrame(const Moment& m) {
        TestFrontend f(RAVELMOOR_CORE_PATH);
        f.options = {{"ravelmoor_seed", "2"}, {"ravelmoor_controls_hint", "off"}, {"ravelmoor_autopilot", "on"}};
        EXPECT_TRUE(f.loadGame());
        std::vector<std::uint8_t> state = f.save();
        StateBytes module;
        std::string error;
        EXPECT_TRUE(ReadStateFile(State(m), module, error)) << error;
        EXPECT_LT(module.size(), state.size());
        std::copy(module.begin(), module.end(), state.begin());
        EXPECT_TRUE(f.load(state)) << m.name << ": the core refused the state";
        f.run(static_cast<int>(m.frames));
        return f.picture();
    }

    // The words (0xRRGGBB) as the window shows them at scale 1: one upload
    // into its streaming texture, drawn by SDL, read back.
    static std::vector<std::uint32_t> Streamed(const std::vector<std::uint32_t>& words) {
        std::vector<std::uint32_t> picture(words.size()), shown;
        std::transform(words.begin(), words.end(), picture.begin(), [](std::uint32_t w) { return w | 0xFF000000u; });
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
        SDL_Texture* texture = renderer != nullptr ? MakePictureTexture(renderer) : nullptr;
        EXPECT_NE(texture, nullptr) << SDL_GetError();
        if (texture != nullptr && picture.size() == 800u * 600u) {
            DrawPicture(renderer, texture, picture.data(), Letterbox{});
            SDL_RenderFlush(renderer);
            for (int y = 0; y < 600; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(target->pixels) + static_cast<std::size_t>(y) * target->pitch);
                for (int x = 0; x < 800; ++x) {
                    shown.push_back(row[x] & 0xFFFFFFu);
                }
            }
        }
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        SDL_FreeSurface(target);
        return shown;
    }

    static std::string State(const Moment& m) { return std::string(RAVELMOOR_STATE_CORPUS) + "/" + m.state; }

    std::string dir;
    std::unique_ptr<VirtualDisplay> xvfb;
};
} // namespace

TEST_F(SamePicture, TheHeadlessRunTheWindowAndTheCoreShowTheSameBytes) {
    // The window as the window tests run it: a real X11 window, SDL's software renderer.
    const std::string window = "DISPLAY=" + xvfb->name +
                               " SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 " +
                               "XDG_CONFIG_HOME=" + Quote(dir + "/config") + " XDG_DATA_HOME=" + Quote(dir + "/data") +
                               " ASAN_OPTIONS=detect_leaks=0 timeout 60 " + PlayerCommand();
    const std::string headless = PlayerCommand() + " --headless";
    int n = 0;
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        const std::string tag = std::to_string(++n);
        const std::vector<std::uint32_t> shot = Shot(headless, m, "headless-" + tag);
        ASSERT_EQ(shot.size(), 800u * 600u);
        EXPECT_EQ(Differing(Streamed(Shot(window, m, "window-" + tag)), shot), 0u) << "the window's picture";
        EXPECT_EQ(Differing(CoreFrame(m), shot), 0u) << "the core's frame";
    }
}
