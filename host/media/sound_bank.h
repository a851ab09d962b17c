// The game's sounds, found and decoded once each into the mix's 48,000 Hz
// stereo: the one room every player finds and decodes its sounds in (the
// window hands the samples to SDL_mixer, the frontend core mixes them
// itself). A sound path names its file in the media folder or pack, else
// the same name as WAV or MP3 (so an exported stand-in, "Game_Over.wav",
// stands for the "Game_Over.mp3" the game asks for); a sound the media lack,
// or whose file cannot be read or decoded, plays its stand-in. WAV goes
// through our own reader, MP3 through libmpg123, other rates through
// libsamplerate; the standard library otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/media.h"

constexpr int kMixRate = 48000;
// A sound file larger than this is not one of the game's sounds.
constexpr std::size_t kMostSoundFileBytes = std::size_t{64} << 20;
// Nor one that plays longer than ten minutes.
constexpr std::size_t kMostSoundFrames = std::size_t{kMixRate} * 600;

struct PcmSound {
    std::vector<std::int16_t> samples; // interleaved left and right, at kMixRate
    std::size_t frames() const { return samples.size() / 2; }
};

// Decodes a whole sound file held in memory (a WAV or an MP3, told by its
// first bytes) to 48,000 Hz stereo; false with a short reason.
bool DecodeSound(const std::vector<std::uint8_t>& file, PcmSound& out, std::string& error);
// 16-bit samples of any rate, mono or stereo, at 48,000 Hz stereo.
bool ConvertSamples(const std::vector<std::int16_t>& samples, int rate, int channels, PcmSound& out,
                    std::string& error);

// The name a path plays under, which StopSound matches: \ read as / and the
// letters A to Z in lower case, as the browser's player does too.
std::string SoundKey(std::string_view path);
// The same into `out`, when it fits (`size` bytes with its closing NUL).
bool SoundKeyInto(std::string_view path, char* out, std::size_t size);

// The media file a sound path names: the name itself, or else the same name
// as WAV or MP3. A name that is there but cannot be used gives nothing, with
// the reason in `skipped` if asked.
std::optional<std::string> FindSoundFile(const MediaFolder& media, const std::string& path,
                                         std::string* skipped = nullptr);

class SoundBank {
public:
    using Report = std::function<void(const std::string& path, const std::string& why)>;

    // Sounds from `media` (which outlives the bank); `report` hears, once a
    // sound, why its file could not be used, or that there is none.
    SoundBank(const MediaFolder& media, Report report) : media_(media), report_(std::move(report)) {}

    // The sound under `path`, decoded on first use and kept while the bank
    // lives (its samples never move); null when there is none. Asking again
    // for one already asked for allocates nothing.
    const PcmSound* get(std::string_view path);
    // The game's sounds the media lack, which play stand-ins, by the names
    // the game asks for.
    std::vector<std::string> standInNames() const;
    const MediaFolder& media() const { return media_; }

private:
    const MediaFolder& media_;
    Report report_;
    std::map<std::string, std::unique_ptr<PcmSound>, std::less<>> sounds_; // by key; null once it had none
};
