// Sound and music through SDL2_mixer, found and decoded by the sound bank
// (sound_bank.h) and handed to SDL_mixer as the bank's own 48,000 Hz
// samples. Sounds may overlap; the music plays on a channel of its own and
// loops. Volume 1000 is full volume. StopSound stops what was started under
// that path, music or sound. A sound the game plays that the media folder
// lacks (or cannot be decoded) plays its stand-in; a file of the same name
// always wins. Other missing files stay silent and are reported once. The
// player's own levels for music and sounds (0 to 100) scale whatever the
// game asks for.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/game_sound.h"
#include "media/media.h"
#include "media/sound_bank.h"

// Keeps ALSA's own messages off stderr (quiet_libraries.cpp);
// SoundPlayer::open calls it before SDL opens the audio.
void QuietAudioLibraries();

class SoundPlayer : public GameSound {
public:
    using Report = SoundBank::Report;
    // The channel the music plays on; the sounds have the others.
    static constexpr int kMusicChannel = 0;

    SoundPlayer(const MediaFolder& media, Report report) : bank_(media, std::move(report)) {}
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
    // The name a path plays under, which StopSound matches (SoundKey).
    static std::string Key(const std::string& path) { return SoundKey(path); }

    // The media file a sound path names (FindSoundFile).
    std::optional<std::string> file(const std::string& path) const { return FindSoundFile(bank_.media(), path); }
    // How many of the game's sounds the media folder lacks, so play stand-ins.
    int standInCount() const;
    // Those sounds, by the names the game asks for.
    std::vector<std::string> standInNames() const override { return bank_.standInNames(); }

private:
    // Channels for the sounds, beside the music's.
    static constexpr int kSoundChannels = 24;

    // The bank's samples of a path as a chunk that plays them in place; null
    // when there is no sound, or none to hear.
    Mix_Chunk* chunk(const std::string& path);
    int channelVolume(int channel) const;

    SoundBank bank_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;         // by key; null where there is none
    std::map<std::string, std::vector<int>> channels_; // key to sound channels it was started on
    std::string currentMusic_;                         // key of the music started last
    std::array<float, kSoundChannels + 1> volumes_{};  // the game's volume on each channel
    int musicLevel_ = 100, soundLevel_ = 100;
};
