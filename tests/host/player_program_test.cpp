// The player program from outside: its help names every option, bad
// arguments and input files (endless, oversized, not regular, not a font)
// give one clear line and exit code 2 in every kind of run, a headless run
// with a screenshot draws the game: the screen frame over the border, scenery
// in the view and the hero's stand-in at x 180, and a partial art pack is
// summed up in one line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "media/images.h"
#include "support.h"

namespace {
// Counts lines the way the checks need it: the newline at the end of the output adds no empty
// entry, and no output at all gives zero lines, so a silent failure does not pass for one line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}
} // namespace

// Looks for each name as plain text anywhere in the help, so rewording a key's description there
// means changing the list here too.
TEST(PlayerProgram, HelpListsEveryOptionAndKey) {
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --help", &out), 0);
    for (const char* option :
         {"--media",        "--strings",       "--keys",    "--font",         "--scale",    "--fullscreen",
          "--mute",         "--headless",      "--frames",  "--dt",           "--seed",     "--screenshot",
          "--trace",        "--export-art",    "--module",  "--help",         "--autoplay", "--record",
          "--replay",       "--contact-sheet", "--every",   "--render",       "--json",     "--music-volume",
          "--sound-volume", "--scores",        "--verbose", "--export-sounds"}) {
        EXPECT_NE(out.find(option), std::string::npos) << option;
    }
    for (const char* key : {"P or Pause", "- and = (or +)", "M mutes", "F11", "Esc", "Enter", "D-pad or left stick",
                            "south button (A) jumps", "west (X) strikes low", "north (Y) high", "east (B) medium",
                            "Start pauses", "ravelmoor/settings", "ravelmoor/scores"}) {
        EXPECT_NE(out.find(key), std::string::npos) << key;
    }
}

// Runs the program once for each bad set of arguments and expects exit code 2 and a single line
// holding the words that tell this mistake from the others.
TEST(PlayerProgram, BadArgumentsGiveOneLineAndExitCodeTwo) {
    // Nothing is ever made at missing, while file is a plain file that one case uses as if it were
    // a folder.
    const std::string dir = FreshFolder("program-bad"), missing = dir + "/none", file = dir + "/file";
    WriteText(file, "a file, not a folder\n");
    // Names such as x.replay and x.png stand for files the test never makes: options that
    // contradict each other must be refused before any file is opened. The last case asks for a
    // thumbnail every 60 frames of a run of 50, so there would be none.
    struct Case {
        std::string arguments;
        std::string says;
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
        {"--headless --trace - --json", "--json and --trace - both write to stdout"},
        {"--headless --record r.replay --frames 900000", "--record: a replay holds at most 864000 frames"},
        {"--headless --replay " + Quote(missing), "cannot read replay file"},
        {"--headless --replay x.replay --seed 3", "leave out --seed"},
        {"--headless --replay x.replay --frames 3", "leave out --frames"},
        {"--headless --replay x.replay --autoplay", "leave out --autoplay"},
        {"--headless --record " + Quote(file + "/r.replay"),
         "cannot write replay file " + file + "/r.replay: " + file + " is not a folder"},
        {"--contact-sheet x.png", "--contact-sheet works with --headless only"},
        {"--render", "--render works with --headless only"},
        {"--json", "--json works with --headless only"},
        {"--headless --every 5", "--every goes with --contact-sheet"},
        {"--headless --contact-sheet x.png --every 0", "--every needs"},
        {"--headless --frames 50 --contact-sheet x.png --every 60", "ends before its first thumbnail"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The arguments are pasted in unquoted because each case holds several words; paths inside
        // them were quoted when the table was built.
        EXPECT_EQ(RunCommand(PlayerCommand() + " " + c.arguments, &out), 2) << c.arguments;
        const auto lines = Lines(out);
        EXPECT_EQ(lines.size(), 1u) << c.arguments << ":\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.arguments << ":\n" << out;
    }
    std::string out;
    // Calls the program by RAVELMOOR_PLAYER, quoted as a path, with a module that does not exist.
    // Failing to load it has to look like any other bad argument: one line and exit code 2.
    EXPECT_EQ(RunCommand(Quote(RAVELMOOR_PLAYER) + " --headless --module " + Quote(missing + ".so"), &out), 2);
    EXPECT_EQ(Lines(out).size(), 1u) << out;
    EXPECT_NE(out.find("cannot load module"), std::string::npos) << out;
}

// Guards the plain summary of a run that asks for no pictures: the counts stay and no screenshot
// line slips in.
TEST(PlayerProgram, AHeadlessRunWithoutPicturesKeepsItsSummary) {
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --headless --frames 30 --seed 3", &out), 0) << out;
    EXPECT_NE(out.find("frames: 30"), std::string::npos) << out;
    // The spaces belong to the match, so a change to the summary's column widths fails here.
    EXPECT_NE(out.find("LoadTexture   41"), std::string::npos) << out;
    EXPECT_EQ(out.find("screenshot:"), std::string::npos) << out;
}

TEST(PlayerProgram, AHeadlessScreenshotShowsFrameSceneryAndTheHeroAtX180) {
    const std::string dir = FreshFolder("program-shot");
    const std::string png = dir + "/shot.png";
    std::string out;
    // Frame 30 of 30 may be asked for, as the last frame still counts. The shell joins 30: and the
    // quoted path into one argument.
    ASSERT_EQ(RunCommand(PlayerCommand() + " --headless --frames 30 --seed 3 --screenshot 30:" + Quote(png), &out), 0)
        << out;
    EXPECT_NE(out.find("screenshot: " + png), std::string::npos) << out;
    RgbaImage shot;
    std::string error;
    ASSERT_TRUE(ReadPicture(png, shot, error)) << error;
    // These are ASSERTs because the fixed positions sampled below mean something only in a picture
    // of 800 by 600.
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);

    // The screen frame's parchment around the view, on all four sides.
    for (const auto& [x, y] : {std::pair{40, 300}, std::pair{760, 300}, std::pair{400, 50}, std::pair{150, 580}}) {
        const Pixel p = At(shot, x, y);
        // Bright red that outweighs blue means a light, warm colour. Black, white and bluish
        // pixels fail one check or the other.
        EXPECT_GT(p.r, 180) << x << "," << y;
        EXPECT_GT(p.r, p.b) << x << "," << y;
    }
    // The view shows scenery (the ship's planks and floor), not black.
    int lit = 0;
    // 22 rows from y 80 to 500 and 30 columns from x 110 to 690 make the 660 points. The grid
    // stays inside the border points checked above.
    for (int y = 80; y < 520; y += 20) {
        for (int x = 110; x < 700; x += 20) {
            const Pixel p = At(shot, x, y);
            // The comparison counts as 0 or 1. The three channels together must pass 60 of a
            // possible 765, so even dark scenery counts as lit, but near black does not.
            lit += (p.r + p.g + p.b) > 60;
        }
    }
    // About three quarters of the points are enough, which leaves room for dark spots in the
    // scenery.
    EXPECT_GT(lit, 500) << "of 660 sample points";
    // The hero's blue stand-in stands at x 180: just right of it, not left.
    int heroRight = 0, heroLeft = 0;
    // Both strips cover the same 70 rows. Columns 178 to 180 belong to neither, so blurred pixels
    // on the figure's edge cannot upset the count of zero on the left.
    for (int y = 320; y < 390; ++y) {
        for (int x = 181; x < 215; ++x) {
            heroRight += Near(At(shot, x, y), 0x2F6FE0, 40);
        }
        for (int x = 140; x < 178; ++x) {
            heroLeft += Near(At(shot, x, y), 0x2F6FE0, 40);
        }
    }
    EXPECT_GT(heroRight, 200);
    // Zero, not merely few: a figure centred on x 180 instead of starting there would put blue
    // pixels in this strip.
    EXPECT_EQ(heroLeft, 0);
    // The HUD's words are drawn: dark pixels of the title on its plate.
    int ink = 0;
    // The area holds 28 by 140, or 3920, pixels. Letters cover only a small part of it, so just
    // over 100 dark ones are asked for.
    for (int y = 8; y < 36; ++y) {
        for (int x = 330; x < 470; ++x) {
            const Pixel p = At(shot, x, y);
            ink += (p.r + p.g + p.b) < 150;
        }
    }
    EXPECT_GT(ink, 100);
}

// The export prints one line for each sheet, so 41 lines match the 41 textures a game loads at its
// start.
TEST(PlayerProgram, ExportArtWritesASheetPerTexture) {
    const std::string dir = FreshFolder("program-art");
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --export-art " + Quote(dir), &out), 0) << out;
    EXPECT_EQ(Lines(out).size(), 41u) << out;
    RgbaImage hero;
    std::string error;
    ASSERT_TRUE(ReadPicture(dir + "/KV_Tobrin.png", hero, error)) << error;
    // The sheet has the full texture size, so an exported file can serve as a template for a
    // replacement picture.
    EXPECT_EQ(hero.width, 1024);
    EXPECT_EQ(hero.height, 1024);
}

// Exports into a folder that does not exist yet, then into one that cannot be made.
TEST(PlayerProgram, ExportSoundsWritesAWavPerSoundAndSaysWhereItCannot) {
    const std::string dir = FreshFolder("program-sounds");
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --export-sounds " + Quote(dir + "/pack"), &out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 41u) << out;
    // The lines are the paths written, starting with the folder as it was given.
    EXPECT_EQ(lines.front(), dir + "/pack/Attack_Archer.wav");
    // A WAV file begins with the letters RIFF.
    EXPECT_EQ(ReadText(dir + "/pack/Music_01.wav").substr(0, 4), "RIFF");
    // More than a million bytes show that the music itself was written and not just a header.
    EXPECT_GT(ReadText(dir + "/pack/Music_01.wav").size(), 1000000u);
    WriteText(dir + "/file", "");
    // A plain file stands where the parent folder should be, so making the folder must fail, and
    // the message names the folder that was wanted.
    EXPECT_EQ(RunCommand(PlayerCommand() + " --export-sounds " + Quote(dir + "/file/pack"), &out), 2);
    EXPECT_NE(out.find("cannot make folder " + dir + "/file/pack"), std::string::npos) << out;
}

// Tries eight bad input files in three kinds of run, 24 runs in all, since each kind has to refuse
// them in the same way.
TEST(PlayerProgram, InputFilesAreRegularFilesWithinTheirBoundsInEveryKindOfRun) {
    const std::string dir = FreshFolder("program-inputs");
    const std::string pipe = dir + "/pipe", bigText = dir + "/big.txt", bigReplay = dir + "/big.replay";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Sparse: as large as they say, at no cost.
    WriteText(bigText, "");
    // One byte more than 4 MB, 4194305 in all, so the test fails if the limit is moved up even
    // slightly.
    std::filesystem::resize_file(bigText, (4u << 20) + 1);
    WriteText(bigReplay, "");
    // Replays have a higher limit of their own: this is 64 MB and one byte.
    std::filesystem::resize_file(bigReplay, (64u << 20) + 1);
    WriteText(dir + "/words.txt", "not a font at all\n");
    // A device such as /dev/zero has no useful size and a pipe with no writer blocks when opened,
    // so the kind of file has to be checked before reading. For the text file posing as a font
    // only the start of the message is fixed, not the reason.
    struct Case {
        std::string option;
        std::string says;
    } const cases[] = {
        {"--strings /dev/zero", "cannot read strings file /dev/zero: it is a device, not a regular file"},
        {"--keys " + Quote(pipe), "cannot read keys file " + pipe + ": it is a pipe, not a regular file"},
        {"--replay " + Quote(dir), "cannot read replay file " + dir + ": it is a folder, not a regular file"},
        {"--keys " + Quote(bigText), "it is larger than 4 MB, the most such a file may hold"},
        {"--replay " + Quote(bigReplay), "it is larger than 64 MB, the most such a file may hold"},
        {"--font /dev/zero", "cannot use font file /dev/zero: it is a device"},
        {"--font " + Quote(dir + "/words.txt"), "cannot use font file " + dir + "/words.txt: "},
        {"--font " + Quote(dir + "/none.ttf"), "none.ttf: No such file or directory"},
    };
    const std::string art = "--export-art " + Quote(dir + "/art");
    // The --mute run is an ordinary one without --headless, and the third only exports art.
    // Neither may get as far as its real work before the input file is refused.
    for (const std::string& run : {std::string("--headless"), std::string("--mute"), art}) {
        for (const Case& c : cases) {
            std::string out;
            // A reader without bounds would read /dev/zero until memory runs out.
            EXPECT_EQ(RunCommand("timeout 30 " + PlayerCommand() + " " + run + " " + c.option, &out), 2)
                << run << " " << c.option << ":\n"
                << out;
            // The single line must be the whole output, so nothing about windows, sound or
            // exported sheets may appear beside it.
            EXPECT_EQ(Lines(out).size(), 1u) << run << " " << c.option << ":\n" << out;
            EXPECT_NE(out.find(c.says), std::string::npos) << run << " " << c.option << ":\n" << out;
        }
    }
}

TEST(PlayerProgram, AKeysFileWithBadLinesNamesEveryOneOfThem) {
    const std::string keys = FreshFolder("program-keys") + "/keys.txt";
    WriteText(keys, "J = A  # strike high\nNoSuchKey = A\nK = Nothing\nEscape = Space\n");
    std::string out;
    EXPECT_EQ(RunCommand(PlayerCommand() + " --headless --frames 1 --keys " + Quote(keys), &out), 2) << out;
    const std::vector<std::string> lines = Lines(out);
    // Reading goes on after the first bad line, so one run shows all three mistakes. ASSERT
    // protects the indexing below.
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0], "ravelmoor-play: keys file " + keys + ": line 2: unknown key \"NoSuchKey\"");
    EXPECT_EQ(lines[1], "ravelmoor-play: keys file " + keys + ": line 3: unknown game key \"Nothing\"");
    EXPECT_EQ(lines[2], "ravelmoor-play: keys file " + keys +
                            ": line 4: Escape is the player's own key (quit) and cannot be remapped");
}

TEST(PlayerProgram, AStringsFileWithLinesThatAreNoEntriesNamesEveryOneOfThemAndPlaysNothing) {
    const std::string dir = FreshFolder("program-strings");
    const std::string strings = dir + "/strings.txt", trace = dir + "/t.jsonl";
    WriteText(strings, "GUI_00000123 = Herzen\nHerzen\n# a comment\n\n = no key\nGUI_00000124 = fine\n");
    std::string out;
    EXPECT_EQ(
        RunCommand(PlayerCommand() + " --headless --frames 10 --strings " + Quote(strings) + " --trace " + Quote(trace),
                   &out),
        2)
        << out;
    // The whole output is compared, so a summary or a complaint about a good line would fail the
    // test too.
    EXPECT_EQ(out, "ravelmoor-play: strings file " + strings + ": line 2: expected KEY = TEXT\n" +
                       "ravelmoor-play: strings file " + strings + ": line 5: expected KEY = TEXT\n");
    // The trace file must not even exist, so the strings are read before the trace is opened.
    EXPECT_FALSE(std::filesystem::exists(trace)) << "nothing is played";
}

TEST(PlayerProgram, APartialArtPackIsSummedUpInOneLineUnlessVerbose) {
    const std::string dir = FreshFolder("program-pack");
    RgbaImage hero(1024, 1024);
    std::string error;
    // Written in lower case and as a PNG, yet it has to be found for the texture KV_Tobrin, whose
    // file the game names with .dds. The count of 40 below depends on that.
    ASSERT_TRUE(WritePng(hero, dir + "/kv_tobrin.png", error)) << error;
    std::string out;
    const std::string run = PlayerCommand() + " --headless --render --frames 2 --media " + Quote(dir);
    // stderr alone: the summary goes to a stdout of its own.
    ASSERT_EQ(RunCommand("(" + run + " >/dev/null)", &out), 0) << out;
    // One picture of 41 is there, so 40 are missing. The exact match also rules out a line for
    // each of them.
    EXPECT_EQ(out, "ravelmoor-play: media: 40 of 41 pictures are not in " + dir +
                       " and use stand-in art; --verbose lists them\n");
    ASSERT_EQ(RunCommand("(" + run + " --verbose >/dev/null)", &out), 0) << out;
    // With --verbose the 40 single lines take the place of the summary; with both there would be
    // 41.
    EXPECT_EQ(Lines(out).size(), 40u) << out;
    EXPECT_NE(out.find("Media\\KV_Ghoul.dds: not in the media folder, drawing stand-in art"), std::string::npos);
    // The hero's picture came from the folder, so his name must not be among the missing.
    EXPECT_EQ(out.find("KV_Tobrin"), std::string::npos) << out;
}
