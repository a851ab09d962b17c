// The player program from outside: its help names every option, bad
// arguments give one clear line and exit code 2, and a headless run with a
// screenshot draws the game: the screen frame over the border, scenery in
// the view and the hero's stand-in at x 180.
#include <gtest/gtest.h>

#include <sstream>

#include "media/images.h"
#include "support.h"

namespace {
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(PlayerProgram, HelpListsEveryOptionAndKey) {
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --help", &out), 0);
    for (const char* option :
         {"--media",        "--strings",       "--keys",   "--font",   "--scale",    "--fullscreen",
          "--mute",         "--headless",      "--frames", "--dt",     "--seed",     "--screenshot",
          "--trace",        "--export-art",    "--module", "--help",   "--autoplay", "--record",
          "--replay",       "--contact-sheet", "--every",  "--render", "--json",     "--music-volume",
          "--sound-volume", "--scores"}) {
        EXPECT_NE(out.find(option), std::string::npos) << option;
    }
    for (const char* key : {"P or Pause", "- and = (or +)", "M mutes", "F11", "Esc", "Enter", "D-pad or left stick",
                            "south button (A) jumps", "west (X) strikes low", "north (Y) high", "east (B) medium",
                            "Start pauses", "ravelmoor/settings", "ravelmoor/scores"}) {
        EXPECT_NE(out.find(key), std::string::npos) << key;
    }
}

TEST(PlayerProgram, BadArgumentsGiveOneLineAndExitCodeTwo) {
    const std::string missing = FreshFolder("program-bad") + "/none";
    struct Case {
        std::string arguments;
        const char* says;
    } const cases[] = {
        {"--headless --frames nope", "--frames needs"},
        {"--headless --bogus", "unknown option --bogus"},
        {"--headless --frames", "needs a value"},
        {"--scale 0", "--scale needs"},
        {"--headless --music-volume 101", "--music-volume needs a whole number from 0 to 100"},
        {"--headless --sound-volume loud", "--sound-volume needs a whole number from 0 to 100"},
        {"--headless --scores", "needs a value"},
        {"--headless --frames 10 --screenshot 11:x.png", "beyond the last frame"},
        {"--headless --screenshot nope", "FRAME:FILE.png"},
        {"--headless --media " + Quote(missing), "is not a folder"},
        {"--headless --strings " + Quote(missing), "cannot read strings file"},
        {"--headless --replay " + Quote(missing), "cannot read replay file"},
        {"--headless --replay x.replay --seed 3", "leave out --seed"},
        {"--headless --replay x.replay --frames 3", "leave out --frames"},
        {"--headless --replay x.replay --autoplay", "leave out --autoplay"},
        {"--headless --record " + Quote(missing + "/r.replay"), "cannot write replay file"},
        {"--contact-sheet x.png", "--contact-sheet works with --headless only"},
        {"--render", "--render works with --headless only"},
        {"--json", "--json works with --headless only"},
        {"--headless --every 5", "--every goes with --contact-sheet"},
        {"--headless --contact-sheet x.png --every 0", "--every needs"},
        {"--headless --frames 50 --contact-sheet x.png --every 60", "ends before its first thumbnail"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(PlayerCommand() + " " + c.arguments, &out), 2) << c.arguments;
        const auto lines = Lines(out);
        EXPECT_EQ(lines.size(), 1u) << c.arguments << ":\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << ":\n" << out;
    }
    std::string out;
    EXPECT_EQ(RunCommand(Quote(RAVELMOOR_PLAYER) + " --headless --module " + Quote(missing + ".so"), &out), 2);
    EXPECT_EQ(Lines(out).size(), 1u) << out;
    EXPECT_NE(out.find("cannot load module"), std::string::npos) << out;
}

TEST(PlayerProgram, AHeadlessRunWithoutPicturesKeepsItsSummary) {
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --headless --frames 30 --seed 3", &out), 0) << out;
    EXPECT_NE(out.find("frames: 30"), std::string::npos) << out;
    EXPECT_NE(out.find("LoadTexture   41"), std::string::npos) << out;
    EXPECT_EQ(out.find("screenshot:"), std::string::npos) << out;
}

TEST(PlayerProgram, AHeadlessScreenshotShowsFrameSceneryAndTheHeroAtX180) {
    const std::string dir = FreshFolder("program-shot");
    const std::string png = dir + "/shot.png";
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --headless --frames 30 --seed 3 --screenshot 30:" + Quote(png), &out), 0)
        << out;
    EXPECT_NE(out.find("screenshot: " + png), std::string::npos) << out;
    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(ReadPicture(png, shot, error)) << error;
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);

    // The screen frame's parchment around the view, on all four sides.
    for (const auto& [x, y] : {std::pair{40, 300}, std::pair{760, 300}, std::pair{400, 50}, std::pair{150, 580}}) {
        const Pixel p = At(shot, x, y);
        EXPECT_GT(p.r, 180) << x << "," << y;
        EXPECT_GT(p.r, p.b) << x << "," << y;
    }
    // The view shows scenery (the ship's planks and floor), not black.
    int lit = 0;
    for (int y = 80; y < 520; y += 20) {
        for (int x = 110; x < 700; x += 20) {
            const Pixel p = At(shot, x, y);
            lit += (p.r + p.g + p.b) > 60;
        }
    }
    EXPECT_GT(lit, 500) << "of 660 sample points";
    // The hero's blue stand-in stands at x 180: just right of it, not left.
    int heroRight = 0, heroLeft = 0;
    for (int y = 320; y < 390; ++y) {
        for (int x = 181; x < 215; ++x) {
            heroRight += Near(At(shot, x, y), 0x2F6FE0, 40);
        }
        for (int x = 140; x < 178; ++x) {
            heroLeft += Near(At(shot, x, y), 0x2F6FE0, 40);
        }
    }
    EXPECT_GT(heroRight, 200);
    EXPECT_EQ(heroLeft, 0);
    // The HUD's words are drawn: dark pixels of the title on its plate.
    int ink = 0;
    for (int y = 8; y < 36; ++y) {
        for (int x = 330; x < 470; ++x) {
            const Pixel p = At(shot, x, y);
            ink += (p.r + p.g + p.b) < 150;
        }
    }
    EXPECT_GT(ink, 100);
}

TEST(PlayerProgram, ExportArtWritesASheetPerTexture) {
    const std::string dir = FreshFolder("program-art");
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --export-art " + Quote(dir), &out), 0) << out;
    EXPECT_EQ(Lines(out).size(), 41u) << out;
    RgbaImage hero;
    std::string error;
    ASSERT_TRUE(ReadPicture(dir + "/KV_Tobrin.png", hero, error)) << error;
    EXPECT_EQ(hero.width, 1024);
    EXPECT_EQ(hero.height, 1024);
}
