// The settings kept between window runs: every name read, a value the player
// cannot use makes the file damaged (set aside, as with the scores), names it
// does not know are passed over, the command line wins over the file, and the
// file is written back only when the player changed something.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "media/kept_file.h"
#include "settings.h"
#include "support.h"

// These tests hand settings text to ParseSettings, lay parsed settings over command-line options
// with ApplySettings, and take a whole file through KeptSettings and back from disk. The
// positional Settings initialisers run music volume, sound volume, mute, scale, window width,
// window height. Each test builds its own objects, but the path test also changes XDG_CONFIG_HOME
// for the whole process and so has to put it back.
TEST(Settings, EveryNameIsReadAndABadValueNamesItsLine) {
    Settings s;
    std::string why;
    std::vector<std::string> unknown;
    // The lines vary in form on purpose: Sound-Volume=0 has capitals and no spaces around the
    // equals sign, and the window size is taken both as 1024 x 700 here and as 640x480 below.
    ASSERT_TRUE(ParseSettings("# kept\nmusic-volume = 30\nSound-Volume=0\nmute = yes\nscale = 3\n"
                              "window = 1024 x 700\ncolour = blue\n",
                              s, why, &unknown))
        << why;
    EXPECT_EQ(s, (Settings{30, 0, true, 3, 1024, 700}));
    EXPECT_EQ(unknown, std::vector<std::string>{"colour"});
    // s still holds 30, 0, mute and scale 3 from the first parse, so getting 100, 100, off and 1
    // back shows that a parse starts from the defaults and not from what the caller passed in. The
    // list of unknown names may be null.
    ASSERT_TRUE(ParseSettings("mute = off\nwindow = 640x480\n", s, why, nullptr)) << why;
    EXPECT_EQ(s, (Settings{100, 100, false, 1, 640, 480})) << "what the file leaves out keeps its default";

    struct Case {
        const char* text;
        const char* why;
    } const cases[] = {
        {"music-volume = 101\n", "line 1: cannot use \"101\" for music-volume"},
        {"sound-volume = -1\n", "line 1: cannot use \"-1\" for sound-volume"},
        {"mute = maybe\n", "line 1: cannot use \"maybe\" for mute"},
        {"scale = 9\n", "line 1: cannot use \"9\" for scale"},
        {"\nwindow = 100 x 100\n", "line 2: cannot use \"100 x 100\" for window"},
        {"window = wide\n", "line 1: cannot use \"wide\" for window"},
        {"scale = 2\nloud\n", "line 2: expected NAME = VALUE"},
    };
    for (const Case& c : cases) {
        // None of the first four values is a default, so a failed parse that reset them to 100,
        // 100, off and 1 would show as clearly as one that stored the bad value.
        Settings kept{50, 50, true, 2, 0, 0};
        EXPECT_FALSE(ParseSettings(c.text, kept, why, nullptr)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
        EXPECT_EQ(kept, (Settings{50, 50, true, 2, 0, 0})) << "a damaged file changes nothing";
    }
}

TEST(Settings, TheCommandLineWinsOverTheFile) {
    const Settings file{30, 40, true, 2, 1000, 700};
    struct Case {
        std::vector<const char*> args;
        int music, sound, scale, width, height;
        bool mute;
    } const cases[] = {
        {{}, 30, 40, 2, 1000, 700, true},
        {{"--music-volume", "80"}, 80, 40, 2, 1000, 700, true},
        {{"--sound-volume", "0", "--music-volume", "100"}, 100, 0, 2, 1000, 700, true},
        {{"--scale", "1"}, 30, 40, 1, 0, 0, true}, // the scale given sizes the window, not the size kept
        {{"--mute"}, 30, 40, 2, 1000, 700, true},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("ravelmoor-play")};
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
        }
        // Fresh options for each row, so that a flag given in one row cannot count as given in the
        // next.
        Options o;
        ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), o).outcome, ParseResult::Run);
        // This runs after ParseOptions, so the options must still know which values were given:
        // with --music-volume 80 the file's 30 is ignored, while its sound volume of 40 is taken.
        ApplySettings(file, o);
        const std::string what = c.args.empty() ? std::string("no options") : std::string(c.args.front());
        EXPECT_EQ(o.musicVolume, c.music) << what;
        EXPECT_EQ(o.soundVolume, c.sound) << what;
        EXPECT_EQ(o.scale, c.scale) << what;
        EXPECT_EQ(o.windowWidth, c.width) << what;
        EXPECT_EQ(o.windowHeight, c.height) << what;
        EXPECT_EQ(o.mute, c.mute) << what;
    }
    // Every row above expects mute on because the file has it on, so the off case needs settings
    // of its own.
    Options quiet;
    ApplySettings(Settings{}, quiet);
    EXPECT_FALSE(quiet.mute) << "no mute in the file, none on the command line";
}

TEST(Settings, TheFileLivesUnderTheXdgConfigFolderOrTheHome) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv is called, because setenv may invalidate the pointer
    // getenv returned. Afterwards config is only compared with null.
    const std::string saved = config != nullptr ? config : "";
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/xdg/config/ravelmoor/settings");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1); // not an absolute path: passed over
    // Without a usable XDG_CONFIG_HOME the path is built from HOME, and with no HOME either the
    // expected path is empty.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    EXPECT_EQ(DefaultSettingsPath(), home.empty() ? std::string() : home + "/.config/ravelmoor/settings");
    // saved is "" both for an unset and for an empty variable, so the null check decides whether
    // to set it again or remove it.
    if (config != nullptr) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(Settings, AreKeptOnlyWhenChangedAndADamagedFileIsSetAside) {
    const std::string dir = FreshFolder("settings-kept");
    const std::string file = dir + "/ravelmoor/settings";
    std::vector<std::string> warnings;
    std::string error;

    KeptSettings none;
    // The file does not exist yet, and a missing file must give the defaults without a warning.
    none.read(file, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(none.keep(Settings{}, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";
    // FreshFolder made only dir, so keep has to create the ravelmoor folder before it can write
    // the file.
    ASSERT_TRUE(none.keep(Settings{70, 60, false, 1, 900, 650}, error)) << error;

    // A second object is used so that the values can only come from the disk.
    KeptSettings again;
    again.read(file, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(again.settings(), (Settings{70, 60, false, 1, 900, 650})) << ReadText(file);

    // The first line is good and the second is not. If the good line were kept, the music volume
    // would end as 70 and not the default 100.
    WriteText(file, "music-volume = 70\nmute = perhaps\n");
    KeptSettings damaged;
    damaged.read(file, warnings);
    // The same list went to all three reads, so a size of one also means that the earlier two
    // added nothing.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is damaged (line 2: cannot use \"perhaps\" for mute): kept as " + file + ".damaged"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(ReadText(file + ".damaged"), "music-volume = 70\nmute = perhaps\n");
    EXPECT_EQ(damaged.settings(), Settings{}) << "the defaults, not half of the damaged file";
}
