// One frame is the same bytes in every native player: the headless run's
// screenshot, the window's picture (what it streams into its texture, read
// back by --screenshot) and the frontend core's frame, all drawn by the one
// raster. Each moment starts from a state of a seeded run on one of the four
// levels and lets the autopilot play on to a frame with the HUD's text, the
// view's clip, and the fades, scaled scenery and faded sprites the game
// draws there.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "media/images.h"
#include "play/savestates.h"
#include "support.h"
#include "test_frontend.h"

namespace {
struct Moment {
    const char* name;
    const char* state; // in the state corpus
    long frames;       // played from it
};
constexpr Moment kMoments[] = {
    {"level 1, the ship", "seed2_frame000850_level1", 90},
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

    static std::string State(const Moment& m) { return std::string(RAVELMOOR_STATE_CORPUS) + "/" + m.state; }

    std::string dir;
    std::unique_ptr<VirtualDisplay> xvfb;
};
} // namespace

TEST_F(SamePicture, TheHeadlessRunTheWindowAndTheCoreShowTheSameBytes) {
    // The window as the window tests run it: a real X11 window, SDL's software renderer.
    const std::string window = "DISPLAY=" + xvfb->name + " SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software " +
                               "XDG_CONFIG_HOME=" + Quote(dir + "/config") + " XDG_DATA_HOME=" +
                               Quote(dir + "/data") + " ASAN_OPTIONS=detect_leaks=0 timeout 60 " + PlayerCommand();
    const std::string headless = PlayerCommand() + " --headless";
    int n = 0;
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.name);
        const std::string tag = std::to_string(++n);
        const std::vector<std::uint32_t> shot = Shot(headless, m, "headless-" + tag);
        ASSERT_EQ(shot.size(), 800u * 600u);
        EXPECT_EQ(Differing(Shot(window, m, "window-" + tag), shot), 0u) << "the window's picture";
        EXPECT_EQ(Differing(CoreFrame(m), shot), 0u) << "the core's frame";
    }
}
