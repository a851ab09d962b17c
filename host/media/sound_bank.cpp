// The sound bank: a sound path's file found, read no further than a sound's
// bound, decoded in blocks and converted to the mix's rate with
// libsamplerate; the stand-in where the media have none.
//
// [SECTION] Decoding
// [SECTION] Finding
// [SECTION] The bank
#include "media/sound_bank.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "media/sound_decode.h"
#include "standin/stand_in_sound.h"

namespace {
// [SECTION] Decoding --------------------------------------------------------------------------
// Frames read from a file at a time; the converter's output block.
constexpr std::size_t kBlockFrames = 4096;
constexpr std::size_t kConvertedFrames = 8192;

std::int16_t ToSample(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

void Append(PcmSound& out, const float* stereo, std::size_t frames) {
    for (std::size_t i = 0; i < frames * 2; ++i) {
        out.samples.push_back(ToSample(stereo[i]));
    }
}

struct ConverterFree {
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

// 16-bit samples held in memory (the stand-ins), read as a file is.
class PcmReader final : public SoundReader {
public:
    PcmReader(const std::vector<std::int16_t>& samples, int rate, std::size_t channels)
        : samples_(samples), channels_(channels) {
        rate_ = rate;
        framesKnown_ = samples.size() / channels;
    }
    bool read(float* stereo, std::size_t most, std::size_t& got, std::string&) override {
        got = std::min(most, framesKnown_ - at_);
        for (std::size_t i = 0; i < got; ++i, ++at_) {
            stereo[2 * i] = samples_[at_ * channels_] / 32768.0f;
            stereo[2 * i + 1] = samples_[at_ * channels_ + channels_ - 1] / 32768.0f;
        }
        return true;
    }

private:
    const std::vector<std::int16_t>& samples_;
    std::size_t channels_, at_ = 0;
};

// Every frame of `reader` as the mix's 16-bit stereo at 48,000 Hz: passed
// through at that rate, else through the converter a block at a time (which
// gives the very samples a conversion of the whole sound at once gives).
bool Convert(SoundReader& reader, PcmSound& out, std::string& error) {
    const double ratio = static_cast<double>(kMixRate) / reader.rate();
    // Ten minutes of the file's own frames, and one more.
    const std::size_t mostIn = static_cast<std::size_t>(static_cast<double>(kMostSoundFrames) / ratio) + 1;
    const std::string tooLong = "plays longer than " + std::to_string(kMostSoundFrames / kMixRate / 60) + " minutes";
    if (reader.framesKnown() > mostIn) {
        error = tooLong;
        return false;
    }
    out.samples.clear();
    out.samples.reserve(static_cast<std::size_t>(std::ceil(static_cast<double>(reader.framesKnown()) * ratio)) * 2);
    std::unique_ptr<SRC_STATE, ConverterFree> converter;
    if (reader.rate() != kMixRate) {
        int code = 0;
        converter.reset(src_new(SRC_SINC_FASTEST, 2, &code));
        if (converter == nullptr) {
            error = std::string("cannot convert its rate: ") + src_strerror(code);
            return false;
        }
    }
    std::vector<float> in(kBlockFrames * 2), converted(kConvertedFrames * 2);
    std::size_t total = 0;
    for (bool end = false; !end;) {
        std::size_t got = 0;
        if (!reader.read(in.data(), kBlockFrames, got, error)) {
            return false;
        }
        total += got;
        if (total > mostIn) {
            error = tooLong;
            return false;
        }
        end = got == 0;
        if (converter == nullptr) {
            Append(out, in.data(), got);
            continue;
        }
        if (end && total == 0) {
            break; // no samples at all: nothing to convert
        }
        // All of this block through the converter; at the end, what it still holds.
        for (std::size_t used = 0;;) {
            SRC_DATA d{};
            d.data_in = in.data() + used * 2;
            d.input_frames = static_cast<long>(got - used);
            d.data_out = converted.data();
            d.output_frames = static_cast<long>(kConvertedFrames);
            d.src_ratio = ratio;
            d.end_of_input = end ? 1 : 0;
            if (const int code = src_process(converter.get(), &d); code != 0) {
                error = std::string("cannot convert its rate: ") + src_strerror(code);
                return false;
            }
            used += static_cast<std::size_t>(d.input_frames_used);
            Append(out, converted.data(), static_cast<std::size_t>(d.output_frames_gen));
            if (end ? d.output_frames_gen == 0 : used >= got) {
                break;
            }
        }
    }
    return true;
}
} // namespace

bool DecodeSound(const std::vector<std::uint8_t>& file, PcmSound& out, std::string& error) {
    out.samples.clear();
    if (file.size() > kMostSoundFileBytes) {
        error = "larger than " + std::to_string(kMostSoundFileBytes >> 20) + " MB";
        return false;
    }
    std::unique_ptr<SoundReader> reader;
    if (IsWavFile(file)) {
        reader = OpenWav(file, error);
    } else if (IsMp3File(file)) {
        reader = OpenMp3(file, error);
    } else {
        error = "neither a WAV nor an MP3 file";
    }
    if (reader == nullptr || !Convert(*reader, out, error)) {
        out.samples.clear();
        return false;
    }
    return true;
}

bool ConvertSamples(const std::vector<std::int16_t>& samples, int rate, int channels, PcmSound& out,
                    std::string& error) {
    if (channels < 1 || channels > 2 || rate < kMixRate / 8 || rate > kMixRate * 8) {
        error = "unusable channels or rate";
        return false;
    }
    PcmReader reader(samples, rate, static_cast<std::size_t>(channels));
    return Convert(reader, out, error);
}

namespace {
char KeyChar(char c) {
    return c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}
} // namespace

std::string SoundKey(std::string_view path) {
    std::string k(path);
    for (char& c : k) {
        c = KeyChar(c);
    }
    return k;
}

bool SoundKeyInto(std::string_view path, char* out, std::size_t size) {
    if (path.size() >= size) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        out[i] = KeyChar(path[i]);
    }
    out[path.size()] = '\0';
    return true;
}

// [SECTION] Finding ---------------------------------------------------------------------------
std::optional<std::string> FindSoundFile(const MediaFolder& media, const std::string& path, std::string* skipped) {
    if (auto found = media.find(path, skipped)) {
        return found;
    }
    for (const char* extension : {".wav", ".mp3"}) {
        if (auto found = media.find(WithExtension(path, extension))) {
            if (skipped != nullptr) {
                skipped->clear();
            }
            return found;
        }
    }
    return std::nullopt;
}

// [SECTION] The bank --------------------------------------------------------------------------
const PcmSound* SoundBank::get(std::string_view asked) {
    // A sound asked for before is found by its key made on the stack.
    char shortKey[128];
    if (SoundKeyInto(asked, shortKey, sizeof shortKey)) {
        if (auto it = sounds_.find(std::string_view(shortKey, asked.size())); it != sounds_.end()) {
            return it->second.get();
        }
    }
    const std::string path(asked), key = SoundKey(path);
    if (auto it = sounds_.find(key); it != sounds_.end()) {
        return it->second.get();
    }
    auto sound = std::make_unique<PcmSound>();
    std::string why;
    bool have = false;
    if (const std::optional<std::string> file = FindSoundFile(media_, path, &why)) {
        std::vector<std::uint8_t> bytes;
        // One byte past the bound tells a file that is larger.
        if (!media_.readStart(*file, kMostSoundFileBytes + 1, bytes, why)) {
            // `why` says what went wrong
        } else if (bytes.size() > kMostSoundFileBytes) {
            why = *file + ": larger than " + std::to_string(kMostSoundFileBytes >> 20) + " MB";
        } else if (std::string error; !DecodeSound(bytes, *sound, error)) {
            why = "cannot decode: " + error;
        } else {
            have = true;
        }
    }
    if (!have) {
        std::vector<std::int16_t> samples;
        int rate = 0, channels = 0;
        std::string error;
        have = StandInSound(path, samples, rate, channels) && ConvertSamples(samples, rate, channels, *sound, error);
        if (have && !why.empty()) {
            why += "; playing its stand-in";
        } else if (!have && why.empty() && media_.isOpen()) {
            why = "no such sound in the media folder";
        }
    }
    if (!why.empty() && report_) {
        report_(path, why);
    }
    if (!have) {
        sound.reset();
    }
    return (sounds_[key] = std::move(sound)).get();
}

std::vector<std::string> SoundBank::standInNames() const {
    std::vector<std::string> names;
    for (const std::string& name : StandInSoundsAsked()) {
        if (!FindSoundFile(media_, "Media/" + name)) {
            names.push_back(name);
        }
    }
    return names;
}
