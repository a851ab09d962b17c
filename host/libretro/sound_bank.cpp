// Decoding sound files from memory with libsndfile and converting their rate
// with libsamplerate.
#include "libretro/sound_bank.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "standin/stand_in_sound.h"

namespace {
// libsndfile reads from our buffer through these.
struct MemoryFile {
    // Only a reference, so the file's bytes must outlive the open handle; DecodeSound closes it
    // before returning.
    const std::vector<std::uint8_t>& bytes;
    sf_count_t at = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    // Kept within the file: in 1000 bytes, -100 from the end gives 900 and a seek to 1500 stops at
    // 1000. Read relies on this, as its remaining count can then not be negative.
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset;
    f->at = std::clamp<sf_count_t>(to, 0, size);
    return f->at;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Gives what is left when less than `count` remains, and 0 at the end.
    const sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(f->bytes.size()) - f->at, 0, count);
    if (n > 0) {
        std::memcpy(ptr, f->bytes.data() + f->at, static_cast<std::size_t>(n));
    }
    f->at += n;
    return n;
}
// The file is opened for reading only; this fills the callback's place in SF_VIRTUAL_IO.
sf_count_t Write(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

// Rate conversion can overshoot ±1, which would wrap without the clamp. Scaling by 32767 makes -1
// become -32767.
std::int16_t ToSample(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// Stereo samples at `rate` as the mix's 16-bit stereo at 48,000 Hz.
bool Resample(const std::vector<float>& stereo, int rate, PcmSound& out, std::string& error) {
    std::vector<float> resampled;
    const std::vector<float>* pcm = &stereo;
    // Samples already at the mix rate, or none at all, skip the converter and are only turned into
    // 16 bits.
    if (rate != kMixRate && !stereo.empty()) {
        const double ratio = static_cast<double>(kMixRate) / rate;
        // Rounded up with one spare frame, so the converter has room for its last output: 1000
        // frames at 24,000 Hz get space for 2001.
        resampled.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(stereo.size() / 2) * ratio)) * 2 + 2);
        SRC_DATA data{};
        data.data_in = stereo.data();
        data.input_frames = static_cast<long>(stereo.size() / 2);
        data.data_out = resampled.data();
        data.output_frames = static_cast<long>(resampled.size() / 2);
        data.src_ratio = ratio;
        if (const int e = src_simple(&data, SRC_SINC_FASTEST, 2); e != 0) {
            error = std::string("cannot convert its rate: ") + src_strerror(e);
            return false;
        }
        // The converter reports how many frames it really made; cutting to that removes the unused
        // silence, which would be heard as a gap in looped music.
        resampled.resize(static_cast<std::size_t>(data.output_frames_gen) * 2);
        pcm = &resampled;
    }
    out.samples.resize(pcm->size());
    std::transform(pcm->begin(), pcm->end(), out.samples.begin(), ToSample);
    return true;
}
} // namespace

std::string SoundKey(const std::string& path) {
    std::string k = path;
    for (char& c : k) {
        // tolower is undefined for negative values, so bytes above 127 go through unsigned char.
        // "Media\Hit.WAV" becomes "media/hit.wav".
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return k;
}

bool DecodeSound(const std::vector<std::uint8_t>& file, PcmSound& out, std::string& error) {
    if (file.size() > kMostSoundFileBytes) {
        error = "larger than " + std::to_string(kMostSoundFileBytes >> 20) + " MB";
        return false;
    }
    MemoryFile memory{file};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (sf == nullptr) {
        // With no handle to ask, null gets the error of the failed open.
        error = std::string("cannot decode: ") + sf_strerror(nullptr);
        return false;
    }
    const int channels = info.channels;
    // A rate of zero gives ratio 0 and is refused below without a division. The limits on the
    // ratio accept 1000 to 384,000 Hz.
    const double ratio = info.samplerate > 0 ? static_cast<double>(kMixRate) / info.samplerate : 0.0;
    if (channels < 1 || channels > 8 || ratio <= 0.0 || ratio > 48.0 || ratio < 1.0 / 8) {
        sf_close(sf);
        error =
            "unusable channels or rate (" + std::to_string(channels) + ", " + std::to_string(info.samplerate) + " Hz)";
        return false;
    }
    // Read in blocks: an MP3's length in frames is only an estimate.
    std::vector<float> stereo, block(4096 * static_cast<std::size_t>(channels));
    // The ten-minute limit in the file's own frames: at 24,000 Hz the ratio is 2, so 28,800,000
    // becomes 14,400,001 with the one added. Testing it after each block stops a small file that
    // unpacks to hours before it fills memory.
    const std::size_t mostIn = static_cast<std::size_t>(static_cast<double>(kMostSoundFrames) / ratio) + 1;
    for (;;) {
        const sf_count_t got = sf_readf_float(sf, block.data(), 4096);
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = &block[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels)];
            stereo.push_back(frame[0]);
            // Mono is doubled to both sides; of more than two channels only the first two are
            // kept.
            stereo.push_back(channels > 1 ? frame[1] : frame[0]);
        }
        if (stereo.size() / 2 > mostIn) {
            sf_close(sf);
            error = "plays longer than " + std::to_string(kMostSoundFrames / kMixRate / 60) + " minutes";
            return false;
        }
    }
    sf_close(sf);
    return Resample(stereo, info.samplerate, out, error);
}

bool ConvertSamples(const std::vector<std::int16_t>& samples, int rate, int channels, PcmSound& out,
                    std::string& error) {
    if (channels < 1 || channels > 2 || rate < kMixRate / 8 || rate > kMixRate * 8) {
        error = "unusable channels or rate";
        return false;
    }
    std::vector<float> stereo;
    stereo.reserve(samples.size() / static_cast<std::size_t>(channels) * 2);
    // A last frame that is not whole is dropped: five stereo samples give two frames.
    for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= samples.size();
         i += static_cast<std::size_t>(channels)) {
        stereo.push_back(samples[i] / 32768.0f);
        // The frame's last channel: the same sample again for mono, the right one for stereo.
        stereo.push_back(samples[i + static_cast<std::size_t>(channels) - 1] / 32768.0f);
    }
    return Resample(stereo, rate, out, error);
}

// Each key is tried once and its result kept, null included, so a failing sound is neither read
// nor reported again. Entries are never removed, so the pointer holds for the bank's life. The
// source gets the path as given, not the key.
const PcmSound* SoundBank::get(const std::string& path) {
    const std::string key = SoundKey(path);
    if (auto it = sounds_.find(key); it != sounds_.end()) {
        return it->second.get();
    }
    auto sound = std::make_unique<PcmSound>();
    std::vector<std::uint8_t> bytes;
    std::string why;
    // `why` left empty means the sound is simply absent, and that is not reported unless the
    // source gives a reason.
    bool have = source_ && source_(path, &bytes, why);
    if (have && !DecodeSound(bytes, *sound, why)) {
        have = false;
        why = "cannot be played (" + why + ")";
    }
    if (!have) {
        std::vector<std::int16_t> samples;
        int rate = 0, channels = 0;
        std::string error;
        have = StandInSound(path, samples, rate, channels) && ConvertSamples(samples, rate, channels, *sound, error);
        if (have && !why.empty()) {
            why += "; playing its stand-in";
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
        std::string why;
        // Null bytes ask only whether the file is there, so nothing is decoded and a file that is
        // present but cannot be played is not listed. With no source, every name asked for is.
        if (!source_ || !source_("Media/" + name, nullptr, why)) {
            names.push_back(name);
        }
    }
    return names;
}
