// Sound and music through SDL2_mixer. Sounds (WAV or MP3) are decoded once
// and may overlap; there is one music stream, which loops. Volume 1000 is
// full volume. StopSound stops what was started under that path, music or
// sound. A sound the game plays that the media folder lacks (or cannot be
// decoded) plays its stand-in; a file of the same name always wins. Other
// missing files stay silent and are reported once. The player's own levels
// for music and sounds (0 to 100) scale whatever the game asks for.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/game_sound.h"
#include "media/media.h"

// Keeps ALSA's and libmpg123's own messages off stderr (quiet_libraries.cpp);
// SoundPlayer::open calls it before SDL opens the audio.
void QuietAudioLibraries();

class SoundPlayer : public GameSound {
public:
    using Report = std::function<void(const std::string& path, const std::string& why)>;

    SoundPlayer(const MediaFolder& media, Report report) : media_(media), report_(std::move(report)) {}
    ~SoundPlayer() { close(); }
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Opens the audio device (SDL's audio must be initialised); false with a
    // reason if there is none, and the game then runs silent.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return open_; }

    void playSound(const std::string& path, float volume) override;
    void playMusic(const std::string& path, float volume) override;
    void stop(const std::string& path) override;
    void stopAll();
    // The player's levels, 0 to 100, for the music and for all sounds; they
    // hold for what plays now and what is started later.
    void setLevels(int music, int sounds);
    // Everything that plays holds still, or goes on.
    void pause(bool paused);

    // What is playing under a path: sound channels, and whether it is the music.
    int channelsPlaying(const std::string& path) const;
    bool musicPlaying(const std::string& path) const;

    // The mixer volume (0 to 128) for the game's volume (1000 = full).
    static int MixerVolume(float volume);
    // The name a path plays under, which StopSound matches: \ read as / and
    // the letters A to Z in lower case, as the browser's player does too.
    static std::string Key(const std::string& path);

    // The media file a sound path names: the name itself, or else the same
    // name as WAV or MP3 (so an exported stand-in, "Game_Over.wav", stands
    // for "Game_Over.mp3").
    std::optional<std::string> file(const std::string& path) const;
    // How many of the game's sounds the media folder lacks, so play stand-ins.
    int standInCount() const;
    // Those sounds, by the names the game asks for.
    std::vector<std::string> standInNames() const override;

private:
    Mix_Chunk* chunk(const std::string& path);
    Mix_Music* music(const std::string& path);
    std::string locate(const std::string& path);
    // The stand-in of a game's sound as a WAV file in memory; empty for a
    // path the game never plays. `why` is what was wrong with the media
    // file, if there was one.
    std::vector<std::uint8_t> standIn(const std::string& path, const std::string& why);

    const MediaFolder& media_;
    Report report_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_; // by key; null once a file failed
    std::map<std::string, Mix_Music*> music_;
    std::map<std::string, std::vector<std::uint8_t>> musicBytes_; // stand-in music, read as it plays
    std::map<std::string, std::vector<int>> channels_;            // key to channels it was started on
    std::string currentMusic_;                                    // key of the music started last
    float musicVolume_ = 1000;                                    // the game's volume for that music
    int musicLevel_ = 100, soundLevel_ = 100;
};
