// The core's mixer: what the game's PlaySound, PlayMusic and StopSound start
// and stop, mixed into exactly the samples of each frame. Volume 1000 is
// full; the music loops; the sounds of one path may overlap. The voices (what
// plays and where in it) are plain data, saved and loaded with the core's
// state, so that a loaded state sounds as the saved run did. A frame's mix,
// a save and a load allocate nothing: the sum is made once, and each voice
// holds the bank's sound it plays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "media/game_sound.h"
#include "media/sound_bank.h"

// Samples of one frame at 60 frames a second.
constexpr std::size_t kFramesPerRun = kMixRate / 60;
// Sounds at once beside the music; a sound started while all play is dropped.
constexpr std::size_t kSoundVoices = 24;
// The longest path a voice keeps; the game's own are far shorter.
constexpr std::size_t kMostVoicePath = 95;

struct Voice {
    std::array<char, kMostVoicePath + 1> key{}; // the sound's key, empty when the voice is free
    std::uint32_t position = 0;                 // the next frame of the sound to play
    std::uint16_t gain = 0;                     // the game's volume, 0 to 1000
    bool operator==(const Voice&) const = default;
};

class Mixer : public GameSound {
public:
    explicit Mixer(SoundBank& bank) : bank_(bank) {}
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void playSound(const std::string& path, float volume) override;
    void playMusic(const std::string& path, float volume) override;
    void stop(const std::string& path) override;
    std::vector<std::string> standInNames() const override { return bank_.standInNames(); }
    void stopAll();
    // The player's levels, 0 to 100, for the music and the sounds.
    void setLevels(int music, int sounds);

    // The next `frames` frames of interleaved stereo samples; the voices move on.
    void mix(std::int16_t* out, std::size_t frames);

    // Whether anything plays.
    bool playing() const;
    // Voices playing under `path`, the music among them.
    int voicesPlaying(const std::string& path) const;

    // The voices as bytes, always kStateBytes of them.
    static constexpr std::size_t kStateBytes = (kSoundVoices + 1) * (kMostVoicePath + 1 + 4 + 2);
    void save(std::uint8_t* out) const;
    // Whether load would take the voices: false when a voice names no sound
    // this core has, or stands past its sound's end, or has a gain past full.
    bool check(const std::uint8_t* in) const;
    // The voices; false, and nothing changed, where check is false.
    bool load(const std::uint8_t* in);

private:
    // A voice and the bank's sound it plays (null while it is free).
    struct Playing {
        Voice voice;
        const PcmSound* sound = nullptr;
    };
    using Voices = std::array<Playing, kSoundVoices + 1>; // the music first, then the sounds

    bool start(Playing& p, const std::string& path, float volume);
    void add(Playing& p, int level, bool loops, std::size_t frames);
    bool take(const std::uint8_t* in, Voices& out) const;

    SoundBank& bank_;
    Voices voices_{};
    int musicLevel_ = 100, soundLevel_ = 100;
    std::array<std::int32_t, kFramesPerRun * 2> sum_{}; // one frame's sum, before it is clipped
};
