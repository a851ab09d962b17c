// The frontend core through a small frontend of our own: its exports and
// info file, its pictures against the headless player's, its sound, the
// controller, keyboard and pointer reaching the game, its states, and new
// games. Its content, good and bad, is content_test.cpp's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core_fixture.h"
#include "media/images.h"
#include "standin/stand_in_sound.h"
#include "support.h"
#include "test_frontend.h"

namespace {
bool Silent(const std::vector<std::int16_t>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

// A media folder with the game's music (an MP3) and its click (a WAV at
// another rate), made with sox; empty when sox cannot make them.
std::string SoundMedia() {
    const std::string dir = FreshFolder("core-media") + "/Media";
    std::filesystem::create_directories(dir);
    const bool made =
        RunCommand("sox -n -r 44100 -c 1 " + Quote(dir + "/Music_01.mp3") + " synth 1 sine 440") == 0 &&
        RunCommand("sox -n -r 22050 -c 2 -b 16 " + Quote(dir + "/click.WAV") + " synth 0.2 square 880") == 0;
    return made ? dir : std::string();
}

// [SECTION] Exports and the info file -------------------------------------------------------
TEST(CoreExports, EveryFunctionOfTheApiAndWhatTheCoreSaysOfItself) {
    auto f = Frontend();
    for (const char* name : kCoreFunctions) {
        EXPECT_NE(f->symbol(name), nullptr) << name;
    }
    EXPECT_EQ(f->fn<unsigned (*)()>("retro_api_version")(), 1u);
    EXPECT_TRUE(f->supportsNoGame);
    retro_system_info info{};
    f->fn<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
    EXPECT_STREQ(info.library_name, "Ravelmoor");
    EXPECT_TRUE(info.block_extract); // a zip pack is ours to read, not the frontend's to unpack
    ASSERT_TRUE(f->loadGame());
    EXPECT_EQ(f->pixelFormat, kPixelFormatXrgb8888);
    EXPECT_EQ(f->inputDescriptors, 9u);
    EXPECT_TRUE(f->hasKeyboardCallback());
    retro_system_av_info av{};
    f->fn<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
    EXPECT_EQ(av.geometry.base_width, 800u);
    EXPECT_EQ(av.geometry.base_height, 600u);
    EXPECT_DOUBLE_EQ(av.timing.fps, 60.0);
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, 48000.0);
    for (const char* key : {"ravelmoor_seed", "ravelmoor_autopilot", "ravelmoor_controls_hint",
                            "ravelmoor_music_volume", "ravelmoor_sound_volume"}) {
        EXPECT_EQ(f->declaredOptions.count(key), 1u) << key;
    }
    EXPECT_NE(f->declaredOptions["ravelmoor_seed"].find("; clock|1|2|"), std::string::npos);
    EXPECT_NE(f->declaredOptions["ravelmoor_seed"].find("|100"), std::string::npos);
    EXPECT_NE(f->declaredOptions["ravelmoor_music_volume"].find("; 100|90|"), std::string::npos);

    const std::string text = ReadText(RAVELMOOR_CORE_INFO);
    for (const char* line :
         {"supports_no_game = \"true\"", "savestate = \"true\"", "savestate_features = \"deterministic\"",
          "display_name = \"Ravelmoor\"", "supported_extensions = \"", "license = \"", "authors = \"",
          "categories = \"", "display_version = \""}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    const std::string extensions = "supported_extensions = \"" + std::string(info.valid_extensions) + "\"";
    EXPECT_NE(text.find(extensions), std::string::npos) << "the info file and the core name the same extensions";
}

// [SECTION] Pictures ------------------------------------------------------------------------
TEST(CorePicture, FramesAreTheHeadlessPlayersScreenshotsOfTheSameSeed) {
    auto f = Frontend({{"ravelmoor_autopilot", "on"}});
    ASSERT_TRUE(f->loadGame());
    const auto shots = HeadlessShots("--seed 7 --autoplay --frames 240", {1, 240}, FreshFolder("core-shots"));
    f->run(1);
    EXPECT_EQ(Differing(f->picture(), shots.at(1)), 0u);
    f->run(239);
    EXPECT_EQ(Differing(f->picture(), shots.at(240)), 0u);
}

// Hidden frames (run-ahead's) are played but not drawn, and change nothing.
TEST(CorePicture, HiddenFramesPlayTheSameGameUndrawn) {
    auto shown = Frontend({{"ravelmoor_autopilot", "on"}});
    ASSERT_TRUE(shown->loadGame());
    shown->run(150);
    const std::vector<std::uint32_t> expected = shown->picture();
    shown.reset();
    auto f = Frontend({{"ravelmoor_autopilot", "on"}});
    ASSERT_TRUE(f->loadGame());
    f->run(50);
    f->audioVideo = 0;
    f->run(60);
    EXPECT_TRUE(f->lastRunRepeated());
    f->audioVideo = -1; // a frontend that does not know the command shows every frame
    f->run(40);
    EXPECT_FALSE(f->lastRunRepeated());
    EXPECT_EQ(Differing(f->picture(), expected), 0u);
}

// [SECTION] Input ---------------------------------------------------------------------------
// The controller, the keyboard and the pointer reach the game as keys and
// mouse events: a session written as a replay plays back in the headless
// player to the core's very picture, and its trace ends with the exit
// button's EndGame(0).
TEST(CoreInput, ControllerKeyboardAndPointerReachTheGameAsAReplayShows) {
    const std::string folder = FreshFolder("core-input");
    const std::string replay = folder + "/session.replay";
    setenv("RAVELMOOR_CORE_REPLAY", replay.c_str(), 1);
    auto f = Frontend({{"ravelmoor_seed", "11"}});
    const bool loaded = f->loadGame();
    unsetenv("RAVELMOOR_CORE_REPLAY");
    ASSERT_TRUE(loaded);
    f->joypad[kJoypadRight] = true;
    f->run(40);
    f->joypad[kJoypadB] = true; // the bottom button jumps
    f->run(2);
    f->joypad[kJoypadB] = false;
    f->run(30);
    f->joypad[kJoypadRight] = false;
    f->key(true, 'd'); // a low strike from the keyboard
    f->run(2);
    f->key(false, 'd');
    f->key(true, kKeycodeLeft);
    f->run(20);
    f->key(false, kKeycodeLeft);
    f->run(6);
    const std::vector<std::uint32_t> at100 = f->picture();
    f->pointerX = PointerAt(757, kWidth); // the exit button
    f->pointerY = PointerAt(567, kHeight);
    f->run(1);
    f->pointerPressed = true;
    f->run(1);
    f->pointerPressed = false;
    f->run(5);
    f.reset(); // the recording ends with the session

    const std::string text = ReadText(replay);
    ASSERT_FALSE(text.empty());
    const std::string trace = folder + "/trace.jsonl";
    const auto shots = HeadlessShots("--replay " + Quote(replay) + " --trace " + Quote(trace), {100}, folder);
    EXPECT_EQ(Differing(at100, shots.at(100)), 0u);
    const std::string calls = ReadText(trace);
    const std::size_t end = calls.find("\"EndGame\"");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(calls.find("\"score\":0", end), std::string::npos) << calls.substr(end, 80);
}

// [SECTION] Sound ---------------------------------------------------------------------------
TEST(CoreSound, EightHundredSamplesEveryFrameAndSilenceOnlyWhereNothingPlays) {
    const std::string media = SoundMedia();
    if (media.empty()) {
        GTEST_SKIP() << "sox cannot make the test sounds";
    }
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame((media + "/Music_01.mp3").c_str()));
    f->run(120);
    for (const std::size_t n : f->framesPerRun()) {
        ASSERT_EQ(n, 800u);
    }
    EXPECT_FALSE(Silent(f->samples())) << "the music plays and loops";
    f->setOption("ravelmoor_music_volume", "0");
    f->run(1); // the option holds from the frame it is read in
    f->run(1);
    EXPECT_TRUE(Silent(f->samples())) << "nothing else plays";
    // A click in the play area sounds the click, at the sound volume.
    f->pointerX = PointerAt(400, kWidth);
    f->pointerY = PointerAt(200, kHeight);
    f->run(1);
    f->pointerPressed = true;
    f->run(1);
    EXPECT_FALSE(Silent(f->samples()));
    f->pointerPressed = false;
    f->run(30); // the click is over
    EXPECT_TRUE(Silent(f->samples()));
}

TEST(CoreSound, ThePauseHoldsPictureAndSoundStill) {
    const std::string media = SoundMedia();
    if (media.empty()) {
        GTEST_SKIP() << "sox cannot make the test sounds";
    }
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame((media + "/Music_01.mp3").c_str()));
    f->run(30);
    f->joypad[kJoypadStart] = true;
    f->run(1);
    f->joypad[kJoypadStart] = false;
    f->run(1);
    const std::vector<std::uint8_t> paused = f->save();
    f->run(20);
    EXPECT_TRUE(Silent(f->samples()));
    EXPECT_EQ(f->save(), paused) << "no time passes in the pause";
    f->joypad[kJoypadStart] = true;
    f->run(1);
    EXPECT_FALSE(Silent(f->samples()));
}

// [SECTION] States --------------------------------------------------------------------------
TEST(CoreStates, ALoadedStatePlaysOnAsTheRunThatSavedIt) {
    const std::string media = SoundMedia();
    auto f = Frontend({{"ravelmoor_autopilot", "on"}});
    ASSERT_TRUE(f->loadGame(media.empty() ? nullptr : (media + "/Music_01.mp3").c_str()));
    f->run(100);
    const std::vector<std::uint8_t> state = f->save();
    ASSERT_FALSE(state.empty());
    const Played first = Play(*f, 60);
    ASSERT_TRUE(f->load(state));
    const Played again = Play(*f, 60);
    EXPECT_TRUE(first.pictures == again.pictures);
    EXPECT_TRUE(first.samples == again.samples);
    EXPECT_EQ(f->save().size(), state.size()) << "every state has the one size";
}

TEST(CoreStates, DamagedStatesAreRefusedAndChangeNothing) {
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame());
    f->run(30);
    const std::vector<std::uint8_t> good = f->save();
    ASSERT_FALSE(good.empty());
    const std::size_t size = good.size();
    ASSERT_GT(size, 16u);
    // The module's state comes first and names its size in its header; the
    // core's own part follows: its magic, version, frames, end frames and
    // flags, then the keys, the voices and the autopilot.
    const std::size_t own = static_cast<std::size_t>(good[8] | good[9] << 8 | good[10] << 16 | good[11] << 24);
    ASSERT_LT(own + 4, size);
    ASSERT_EQ(std::string(good.begin() + static_cast<long>(own), good.begin() + static_cast<long>(own) + 4), "RMCO");
    const std::size_t pilot = own + 17 + 14 + 25 * 102;
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    const Damage cases[] = {
        {"cut short", [](auto& s) { s.pop_back(); }},
        {"one byte longer", [](auto& s) { s.push_back(0); }},
        {"the module's part damaged", [](auto& s) { s[40] ^= 0x5A; }},
        {"the core's magic", [own](auto& s) { s[own] ^= 1; }},
        {"the core's version", [own](auto& s) { s[own + 4] = 9; }},
        {"past the end pause", [own](auto& s) { s[own + 12] = 0xFF; }},
        {"unknown flags", [own](auto& s) { s[own + 16] = 0x80; }},
        {"a key that is no game key", [own](auto& s) { s[own + 18] = 0xFF; }},
        {"a voice of no sound", [own](auto& s) { s[own + 31] = 'z', s[own + 32] = 0; }},
        {"a gain past full", [own](auto& s) { s[own + 31 + 96 + 5] = 0xFF; }},
        {"a free voice with a gain", [own](auto& s) { s[own + 31 + 24 * 102 + 96 + 4] = 1; }},
        {"autopilot memory past its room", [pilot](auto& s) { s[pilot + 3] = 0x7F; }},
        {"bytes after the autopilot's memory", [size](auto& s) { s[size - 1] = 1; }},
    };
    f->run(10);
    const std::vector<std::uint8_t> now = f->save();
    for (const Damage& d : cases) {
        std::vector<std::uint8_t> bad = good;
        d.apply(bad);
        EXPECT_FALSE(f->load(bad)) << d.what;
        EXPECT_EQ(f->save(), now) << d.what;
    }
    EXPECT_TRUE(f->load(good));
}

// [SECTION] New games -----------------------------------------------------------------------
TEST(CoreGames, ResetAndAFinishedGameStartAfresh) {
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame());
    f->run(1);
    const std::vector<std::uint32_t> first = f->picture();
    const std::vector<std::uint8_t> start = f->save();
    f->run(90);
    f->reset();
    f->run(1);
    EXPECT_EQ(Differing(f->picture(), first), 0u);
    EXPECT_EQ(f->save(), start) << "a reset is a new load of the module";
    // The exit button ends the game; after a short pause on the score a new one starts.
    f->pointerX = PointerAt(757, kWidth);
    f->pointerY = PointerAt(567, kHeight);
    f->run(1);
    f->pointerPressed = true;
    f->run(1);
    f->pointerPressed = false;
    f->run(150);
    EXPECT_NE(Differing(f->picture(), first), 0u) << "still on the final score";
    // Three seconds on it, then a new game from its first frame.
    int frames = 0;
    while (frames < 40 && Differing(f->picture(), first) != 0) {
        f->run(1);
        ++frames;
    }
    EXPECT_GE(frames, 25);
    EXPECT_EQ(Differing(f->picture(), first), 0u) << "a new game";
}

// A new seed holds from the next new game; the autopilot takes over at once.
TEST(CoreGames, TheOptionsHoldFromTheNextGameOrAtOnce) {
    auto seeded = Frontend({{"ravelmoor_seed", "42"}});
    ASSERT_TRUE(seeded->loadGame());
    const std::vector<std::uint8_t> fresh42 = seeded->save();
    seeded.reset();
    auto f = Frontend();
    ASSERT_TRUE(f->loadGame());
    const std::vector<std::uint8_t> fresh7 = f->save();
    ASSERT_NE(fresh7, fresh42) << "the seed is in the game's state";
    f->setOption("ravelmoor_seed", "42");
    f->run(30);
    f->reset();
    EXPECT_EQ(f->save(), fresh42);
    // Two seconds with nothing pressed, and the same two seconds with the
    // autopilot switched on at their start: it walks the hero on at once.
    f->run(60);
    const std::vector<std::uint8_t> at60 = f->save();
    f->run(120);
    const std::vector<std::uint32_t> unplayed = f->picture();
    ASSERT_TRUE(f->load(at60));
    f->setOption("ravelmoor_autopilot", "on");
    f->run(120);
    EXPECT_GT(Differing(f->picture(), unplayed), 10000u);
}

TEST(CoreGames, TheFirstScreenWaitsUnderTheHintForTheFirstPress) {
    auto f = Frontend({{"ravelmoor_controls_hint", "on"}});
    ASSERT_TRUE(f->loadGame());
    const std::vector<std::uint8_t> waiting = f->save();
    f->run(30);
    const std::vector<std::uint32_t> hint = f->picture();
    EXPECT_EQ(f->save(), waiting) << "no frame of the game is spent waiting";
    f->joypad[kJoypadStart] = true; // Start begins the game, and does not pause it
    f->run(1);
    f->joypad[kJoypadStart] = false;
    f->run(1);
    EXPECT_NE(f->save(), waiting);
    f.reset();
    auto plain = Frontend();
    ASSERT_TRUE(plain->loadGame());
    plain->run(2);
    EXPECT_GT(Differing(hint, plain->picture()), 1000u) << "the hint is drawn over the first screen";
}
} // namespace
