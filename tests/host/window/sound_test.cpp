// Sound through SDL_mixer on SDL's disk audio driver, decoded by the sound
// bank: WAV and MP3 files made here with sox play as sounds (Game_Over.mp3
// too), MP3 plays as music,
// StopSound stops what its path started, a game's sound without a file (or
// with a damaged one) plays its stand-in and a file always wins over it,
// one line counts the stand-ins, other missing files stay silent, the
// player's own levels scale the game's volumes, down to silence, and the
// audio libraries' own notes (a damaged MP3, no sound card) stay off stderr.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "json.h"
#include "media/media.h"
#include "play/player_host.h"
#include "support.h"
#include "window/sound.h"

namespace {
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTool("sox")) {
            GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";
        }
        dir = FreshFolder("sound");
        media = dir + "/Media";
        std::string out;
        ASSERT_EQ(RunCommand("mkdir -p " + Quote(media) + " && cd " + Quote(media) +
                                 " && sox -n -r 44100 -c 2 tone.wav synth 0.6 sine 440 && "
                                 "sox -n -r 44100 -c 2 Tune.mp3 synth 2 sine 660 && "
                                 "sox -n -r 44100 -c 2 Game_Over.mp3 synth 0.6 sine 330",
                             &out),
                  0)
            << out;
        raw = dir + "/played.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(folder.open(media, error)) << error;
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::string dir, media, raw;
    MediaFolder folder;
    std::vector<std::string> reports;
};

// What the process writes to stderr while it lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : file_(file) {
        std::fflush(stderr);
        saved_ = dup(2);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    std::string end() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        return ReadText(file_);
    }
    ~StderrCapture() { end(); }

private:
    std::string file_;
    int saved_ = -1;
};

bool Loud(const std::string& raw) {
    const std::string bytes = ReadText(raw);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        if (std::abs(sample) > 1000) {
            return true;
        }
    }
    return false;
}
} // namespace

TEST_F(SoundTest, WavAndMp3PlayAndStopByTheirPaths) {
    SoundPlayer sound(folder, [this](const std::string& path, const std::string&) { reports.push_back(path); });
    std::string error;
    ASSERT_TRUE(sound.open(error)) << error;

    sound.playSound("Media\\tone.wav", 1000);
    sound.playSound("Media/Game_Over.mp3", 1000); // an MP3 played as a sound
    sound.playMusic("Media\\Tune.mp3", 1000);
    EXPECT_EQ(sound.channelsPlaying("Media\\tone.wav"), 1);
    EXPECT_EQ(sound.channelsPlaying("Media/Game_Over.mp3"), 1);
    EXPECT_TRUE(sound.musicPlaying("Media\\Tune.mp3"));
    SDL_Delay(250);

    sound.stop("Media\\Tune.mp3");
    EXPECT_FALSE(sound.musicPlaying("Media\\Tune.mp3"));
    EXPECT_EQ(sound.channelsPlaying("Media\\tone.wav"), 1) << "stopping the music leaves the sounds";
    sound.stop("MEDIA/TONE.WAV"); // the same path, whatever its slashes and case
    EXPECT_EQ(sound.channelsPlaying("Media\\tone.wav"), 0);
    EXPECT_EQ(sound.channelsPlaying("Media/Game_Over.mp3"), 1) << "stopping one path leaves the others";
    EXPECT_TRUE(reports.empty());
    sound.close();
    EXPECT_TRUE(Loud(raw)) << "the disk driver received no sound";
}

TEST_F(SoundTest, MissingFilesAreSilentAndReportedOnce) {
    SoundPlayer sound(folder, [this](const std::string& path, const std::string&) { reports.push_back(path); });
    std::string error;
    ASSERT_TRUE(sound.open(error)) << error;
    for (int i = 0; i < 3; ++i) {
        sound.playSound("Media\\Nowhere.wav", 1000);
        sound.playMusic("Media\\Nowhere.mp3", 1000);
        sound.stop("Media\\Nowhere.wav");
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"Media\\Nowhere.wav", "Media\\Nowhere.mp3"}));
    EXPECT_EQ(sound.channelsPlaying("Media\\Nowhere.wav"), 0);
}

TEST_F(SoundTest, ADamagedMp3PlaysWithoutTheDecodersNotes) {
    // Junk in the middle of the stream: the decoder skips it, and would say so.
    const std::string tune = ReadText(media + "/Tune.mp3");
    std::string junk(4000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<char>((i * 7919) % 251);
    }
    WriteText(media + "/Damaged.mp3", tune.substr(0, 3000) + junk + tune.substr(3000));
    SoundPlayer sound(folder, [this](const std::string& path, const std::string&) { reports.push_back(path); });
    std::string error;
    ASSERT_TRUE(sound.open(error)) << error;
    StderrCapture captured(dir + "/stderr.txt");
    sound.playSound("Media\\Damaged.mp3", 1000); // decoded whole, here
    sound.playMusic("Media\\Damaged.mp3", 1000); // decoded as it plays
    SDL_Delay(300);
    sound.close();
    EXPECT_EQ(captured.end(), "");
}

TEST(Sound, WithNoAudioDeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    MediaFolder none;
    SoundPlayer sound(none, nullptr);
    std::string error;
    EXPECT_FALSE(sound.open(error));
    EXPECT_FALSE(error.empty());
    sound.playSound("Media\\Click.wav", 1000); // quietly nothing
    sound.stop("Media\\Click.wav");
    EXPECT_FALSE(sound.isOpen());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(Sound, AlsaWithoutASoundCardSaysNothingOnStderr) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    MediaFolder none;
    SoundPlayer sound(none, nullptr);
    std::string error;
    StderrCapture captured(FreshFolder("sound-alsa") + "/stderr.txt");
    sound.open(error); // opens a card if there is one; no matter
    sound.close();
    const std::string said = captured.end();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

TEST(Sound, AThousandIsFullVolume) {
    EXPECT_EQ(SoundPlayer::MixerVolume(1000), MIX_MAX_VOLUME);
    EXPECT_EQ(SoundPlayer::MixerVolume(500), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(SoundPlayer::MixerVolume(0), 0);
    EXPECT_EQ(SoundPlayer::MixerVolume(5000), MIX_MAX_VOLUME);
    EXPECT_EQ(SoundPlayer::MixerVolume(-3), 0);
}

TEST_F(SoundTest, ThePlayersLevelsScaleTheGamesVolumesAndZeroIsSilence) {
    SoundPlayer sound(folder, nullptr);
    std::string error;
    // Muted from the start: the device hears nothing of a sound or the music.
    sound.setLevels(0, 0);
    ASSERT_TRUE(sound.open(error)) << error;
    sound.playMusic("Media\\Tune.mp3", 1000);
    sound.playSound("Media\\tone.wav", 1000);
    EXPECT_EQ(sound.channelsPlaying("Media\\tone.wav"), 1);
    SDL_Delay(250);
    sound.close();
    EXPECT_FALSE(Loud(raw)) << "a muted player was heard";

    ASSERT_TRUE(sound.open(error)) << error;
    sound.setLevels(50, 25);
    const int music = SoundPlayer::kMusicChannel;
    sound.playMusic("Media\\Tune.mp3", 1000);
    sound.playSound("Media\\tone.wav", 1000);
    int channel = -1;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
        if (c != music && Mix_Playing(c)) {
            channel = c;
        }
    }
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
    sound.playMusic("Media\\Tune.mp3", 500); // the game's own volume, under the level
    EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME / 4);
    sound.setLevels(100, 100); // what plays follows the levels at once
    EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    sound.pause(true);
    EXPECT_EQ(Mix_Paused(music), 1);
    EXPECT_EQ(Mix_Paused(channel), 1);
    sound.pause(false);
    EXPECT_EQ(Mix_Paused(music), 0);
}

namespace {
// How long the sound now playing on any channel lasts at the device's rate.
double SecondsPlaying() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
        if (Mix_Playing(c) && Mix_GetChunk(c) != nullptr) {
            return static_cast<double>(Mix_GetChunk(c)->alen) / (rate * channels * 2);
        }
    }
    return 0;
}
} // namespace

TEST_F(SoundTest, AGameSoundWithoutAFilePlaysItsStandInAndAFileOfThatNameWins) {
    std::string out;
    // Click.wav is there; Game_Over.wav stands for the Game_Over.mp3 the game asks for
    // when there is no MP3 (as an exported stand-in does); Heart_Gain is missing and
    // Die_Bat.wav is no sound at all.
    ASSERT_EQ(RunCommand("cd " + Quote(media) +
                             " && rm Game_Over.mp3 && sox -n -r 44100 -c 2 Click.wav synth 0.6 sine 440 && "
                             "sox -n -r 44100 -c 2 Game_Over.wav synth 0.8 sine 330",
                         &out),
              0)
        << out;
    WriteText(media + "/Die_Bat.wav", "not a sound at all");
    ASSERT_TRUE(folder.open(media, out)) << out;
    std::vector<std::string> said;
    SoundPlayer sound(folder,
                      [&said](const std::string& path, const std::string& why) { said.push_back(path + ": " + why); });
    std::string error;
    ASSERT_TRUE(sound.open(error)) << error;

    const struct {
        const char* path;
        double seconds; // of the file, or of the stand-in
    } cases[] = {{"Media\\Click.wav", 0.6},
                 {"Media/Game_Over.mp3", 0.8},
                 {"Media\\Heart_Gain.wav", 0.9},
                 {"Media\\Die_Bat.wav", 0.55}};
    for (const auto& c : cases) {
        sound.playSound(c.path, 1000);
        EXPECT_EQ(sound.channelsPlaying(c.path), 1) << c.path;
        EXPECT_NEAR(SecondsPlaying(), c.seconds, 0.01) << c.path;
        sound.stop(c.path);
    }
    sound.playMusic("Media\\Music_01.mp3", 1000);
    EXPECT_TRUE(sound.musicPlaying("Media\\Music_01.mp3"));
    SDL_Delay(300);
    sound.close();
    EXPECT_TRUE(Loud(raw)) << "the stand-ins were not heard";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Media\\Die_Bat.wav: cannot decode"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("; playing its stand-in"), std::string::npos) << said[0];
}

TEST_F(SoundTest, OneLineSaysHowManySoundsAreStandInsAndVerboseNamesThem) {
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(media) + " && sox -n -r 44100 -c 2 Click.wav synth 0.1 sine 440", &out), 0)
        << out;
    ASSERT_TRUE(folder.open(media, out)) << out;
    SoundPlayer sound(folder, nullptr);
    // Click.wav and Game_Over.mp3 are there: 39 of the 41.
    EXPECT_EQ(sound.standInCount(), 39);
    for (const bool verbose : {false, true}) {
        std::vector<std::string> lines;
        NoteOnce notes;
        notes.write = [&lines](const std::string& line) { lines.push_back(line); };
        PlayerHost host(folder, notes, nullptr, nullptr, &sound);
        host.listStandIns = verbose;
        host.reportStandIns();
        if (!verbose) {
            EXPECT_EQ(lines, (std::vector<std::string>{"media: 39 of 41 sounds play stand-ins; --verbose lists them"}));
        } else {
            ASSERT_EQ(lines.size(), 39u);
            EXPECT_EQ(lines[0], "Attack_Archer.wav: not in the media folder, playing its stand-in");
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("Click") != std::string::npos; }),
                      0);
        }
    }
}

// The cases are shared with the browser player's tests, so that StopSound
// stops the same sounds in both.
TEST(Sound, StopSoundMatchesPathsAsTheSharedTableSays) {
    Json all;
    std::string error;
    ASSERT_TRUE(ParseJson(ReadText(std::string(RAVELMOOR_HOST_TEST_DATA) + "/sound_path_cases.json"), all, error))
        << error;
    ASSERT_FALSE(all["cases"].items.empty());
    for (const Json& c : all["cases"].items) {
        EXPECT_EQ(SoundPlayer::Key(c["played"].text) == SoundPlayer::Key(c["stopped"].text), c["same"].boolean)
            << c["name"].text;
    }
}
