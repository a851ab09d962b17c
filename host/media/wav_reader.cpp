// Our own reader of RIFF WAVE files: the "fmt " and "data" chunks of plain
// and extensible PCM, every other chunk skipped, every length checked
// against the bytes there are before it is used.
#include <algorithm>
#include <cstring>

#include "media/sound_decode.h"

namespace {
constexpr std::uint32_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;
// An extensible format's sub-format GUID after its first two bytes, which
// hold the format itself.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

bool Tag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// One sample, an integer scaled by the power of two of its width.
float Sample(const std::uint8_t* p, unsigned bytes, bool isFloat) {
    if (isFloat) {
        const std::uint32_t bits = Le(p, 4);
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    switch (bytes) {
    case 1:
        return static_cast<float>(static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    case 2:
        return static_cast<float>(static_cast<std::int16_t>(Le(p, 2))) * (1.0f / 32768.0f);
    case 3:
        return static_cast<float>(static_cast<std::int32_t>(Le(p, 3) << 8)) * (1.0f / 2147483648.0f);
    default:
        return static_cast<float>(static_cast<std::int32_t>(Le(p, 4))) * (1.0f / 2147483648.0f);
    }
}

class WavReader final : public SoundReader {
public:
    WavReader(const std::uint8_t* data, std::size_t frames, unsigned channels, unsigned bytes, bool isFloat, int rate)
        : data_(data), frames_(frames), channels_(channels), bytes_(bytes), float_(isFloat) {
        rate_ = rate;
        framesKnown_ = frames;
    }

    bool read(float* stereo, std::size_t most, std::size_t& got, std::string&) override {
        got = std::min(most, frames_ - at_);
        const std::size_t frameBytes = std::size_t{channels_} * bytes_;
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t* frame = data_ + (at_ + i) * frameBytes;
            stereo[2 * i] = Sample(frame, bytes_, float_);
            stereo[2 * i + 1] = channels_ > 1 ? Sample(frame + bytes_, bytes_, float_) : stereo[2 * i];
        }
        at_ += got;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t frames_, at_ = 0;
    unsigned channels_, bytes_;
    bool float_;
};
} // namespace

bool IsWavFile(const std::vector<std::uint8_t>& file) {
    return file.size() >= 12 && Tag(file.data(), "RIFF") && Tag(file.data() + 8, "WAVE");
}

std::unique_ptr<SoundReader> OpenWav(const std::vector<std::uint8_t>& file, std::string& error) {
    if (!IsWavFile(file)) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    std::uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    // The chunks, each a tag, a length and that many bytes (and one of
    // padding after an odd length). The RIFF header's own length is often
    // wrong and is not needed.
    for (std::size_t at = 12; file.size() - at >= 8;) {
        const std::uint8_t* chunk = file.data() + at;
        const std::size_t size = Le(chunk + 4, 4), left = file.size() - at - 8;
        if (Tag(chunk, "fmt ") && !haveFormat) {
            if (size < 16 || size > left) {
                error = "its format chunk is cut short";
                return nullptr;
            }
            format = Le(chunk + 8, 2);
            channels = Le(chunk + 10, 2);
            rate = Le(chunk + 12, 4);
            bits = Le(chunk + 22, 2);
            if (format == kFormatExtensible) {
                if (size < 40 || std::memcmp(chunk + 8 + 26, kGuidTail, sizeof kGuidTail) != 0) {
                    error = "an extensible format chunk that names no known format";
                    return nullptr;
                }
                format = Le(chunk + 8 + 24, 2);
            }
            haveFormat = true;
        } else if (Tag(chunk, "data") && data == nullptr) {
            data = chunk + 8;
            dataBytes = std::min(size, left); // a file cut short plays what it holds
        }
        const std::size_t step = size + (size & 1);
        if (step >= left) {
            break;
        }
        at += 8 + step;
    }
    if (!haveFormat || data == nullptr) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return nullptr;
    }
    const bool isFloat = format == kFormatFloat;
    if (!(format == kFormatPcm && bits >= 1 && bits <= 32) && !(isFloat && bits == 32)) {
        error = "samples of format " + std::to_string(format) + " and " + std::to_string(bits) +
                " bits, neither integer PCM of up to 32 bits nor 32-bit float";
        return nullptr;
    }
    if (channels < 1 || channels > static_cast<std::uint32_t>(kMostSoundChannels) ||
        rate < static_cast<std::uint32_t>(kLeastSoundRate) || rate > static_cast<std::uint32_t>(kMostSoundRate)) {
        error = "unusable channels or rate (" + std::to_string(channels) + ", " + std::to_string(rate) + " Hz)";
        return nullptr;
    }
    const unsigned bytes = (bits + 7) / 8;
    const std::size_t frames = dataBytes / (std::size_t{channels} * bytes);
    return std::make_unique<WavReader>(data, frames, channels, bytes, isFloat, static_cast<int>(rate));
}
