// The core's sounds, decoded once each into 48,000 Hz stereo samples: WAV and
// MP3 through libsndfile, other rates converted with libsamplerate. Where a
// sound comes from (a media folder, a zip pack) is the caller's; a sound the
// media does not have falls back to the stand-in sounds when there are any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kMixRate = 48000;
// A sound file larger than this is not one of the game's sounds.
constexpr std::size_t kMostSoundFileBytes = std::size_t{64} << 20;
// Nor one that plays longer than ten minutes.
constexpr std::size_t kMostSoundFrames = std::size_t{kMixRate} * 600;

struct PcmSound {
    std::vector<std::int16_t> samples; // interleaved left and right
    std::size_t frames() const { return samples.size() / 2; }
};

// Decodes a whole sound file held in memory (WAV, MP3, anything libsndfile
// reads) to 48,000 Hz stereo; false with a short reason.
bool DecodeSound(const std::vector<std::uint8_t>& file, PcmSound& out, std::string& error);
// 16-bit samples of any rate, mono or stereo, at 48,000 Hz stereo.
bool ConvertSamples(const std::vector<std::int16_t>& samples, int rate, int channels, PcmSound& out,
                    std::string& error);

// The key a path is known by: lower case, forward slashes.
std::string SoundKey(const std::string& path);

class SoundBank {
public:
    // The bytes of the file a game path names; false when there is none, with
    // a reason in `why` when one exists but cannot be read.
    // The bytes of the file a sound path names (also under the other of its
    // two extensions), or only whether there is one when `bytes` is null;
    // false when there is none, with a reason in `why` when one is there
    // but cannot be read.
    using Source = std::function<bool(const std::string& path, std::vector<std::uint8_t>* bytes, std::string& why)>;
    using Report = std::function<void(const std::string& path, const std::string& why)>;

    // A sound the source lacks, or that cannot be decoded, plays its stand-in.
    SoundBank(Source source, Report report) : source_(std::move(source)), report_(std::move(report)) {}

    // The sound under `path`, decoded on first use; null when it has none.
    const PcmSound* get(const std::string& path);
    // The sounds the game plays that the source lacks.
    std::vector<std::string> standInNames() const;

private:
    Source source_;
    Report report_;
    std::map<std::string, std::unique_ptr<PcmSound>> sounds_; // by key; null once it had none
};
