// Mixing the voices in whole numbers, so that a state sounds the same on
// every machine.
//
// [SECTION] Starting and stopping
// [SECTION] A frame's mix
// [SECTION] The voices as bytes
#include "core/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
std::uint16_t Gain(float volume) {
    if (!std::isfinite(volume)) {
        return 1000;
    }
    return static_cast<std::uint16_t>(std::lround(std::clamp(volume, 0.0f, 1000.0f)));
}

bool Empty(const Voice& v) {
    return v.key[0] == '\0';
}

// Whether a voice plays under `key`.
bool Plays(const Voice& v, const char* key) {
    return !Empty(v) && std::strcmp(v.key.data(), key) == 0;
}
} // namespace

// [SECTION] Starting and stopping -------------------------------------------------------------
bool Mixer::start(Playing& p, const std::string& path, float volume) {
    Voice voice;
    if (path.empty() || !SoundKeyInto(path, voice.key.data(), voice.key.size())) {
        return false;
    }
    const PcmSound* sound = bank_.get(path);
    if (sound == nullptr) {
        return false;
    }
    voice.gain = Gain(volume);
    p = Playing{voice, sound};
    return true;
}

void Mixer::playSound(const std::string& path, float volume) {
    auto free = std::find_if(voices_.begin() + 1, voices_.end(), [](const Playing& p) { return Empty(p.voice); });
    if (free != voices_.end()) {
        start(*free, path, volume);
    }
}

void Mixer::playMusic(const std::string& path, float volume) {
    // One music at a time: a new one replaces it, even one that cannot play.
    voices_[0] = Playing{};
    start(voices_[0], path, volume);
}

void Mixer::stop(const std::string& path) {
    std::array<char, kMostVoicePath + 1> key{};
    if (!SoundKeyInto(path, key.data(), key.size())) {
        return; // no voice plays under a path that long
    }
    for (Playing& p : voices_) {
        if (Plays(p.voice, key.data())) {
            p = Playing{};
        }
    }
}

void Mixer::stopAll() {
    voices_.fill(Playing{});
}

void Mixer::setLevels(int music, int sounds) {
    musicLevel_ = std::clamp(music, 0, 100);
    soundLevel_ = std::clamp(sounds, 0, 100);
}

bool Mixer::playing() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Playing& p) { return !Empty(p.voice); });
}

int Mixer::voicesPlaying(const std::string& path) const {
    std::array<char, kMostVoicePath + 1> key{};
    if (!SoundKeyInto(path, key.data(), key.size())) {
        return 0;
    }
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&key](const Playing& p) { return Plays(p.voice, key.data()); }));
}

// [SECTION] A frame's mix ---------------------------------------------------------------------
// One voice's next `frames` frames added to the sum.
void Mixer::add(Playing& p, int level, bool loops, std::size_t frames) {
    Voice& v = p.voice;
    if (Empty(v)) {
        return;
    }
    const std::size_t length = p.sound != nullptr ? p.sound->frames() : 0;
    // Gain in 1/100000ths: the game's 0 to 1000 times the level's 0 to 100.
    const std::int64_t gain = static_cast<std::int64_t>(v.gain) * level;
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!loops || length == 0) {
                p = Playing{};
                return;
            }
            v.position = 0;
        }
        for (std::size_t c = 0; c < 2; ++c) {
            sum_[i * 2 + c] += static_cast<std::int32_t>(p.sound->samples[v.position * 2 + c] * gain / 100000);
        }
        ++v.position;
    }
    // A voice never rests at its sound's end: it ends or starts over.
    if (v.position >= length) {
        if (loops) {
            v.position = 0;
        } else {
            p = Playing{};
        }
    }
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(frames - done, kFramesPerRun);
        std::fill_n(sum_.begin(), n * 2, 0);
        add(voices_[0], musicLevel_, true, n);
        for (std::size_t i = 1; i < voices_.size(); ++i) {
            add(voices_[i], soundLevel_, false, n);
        }
        for (std::size_t i = 0; i < n * 2; ++i) {
            out[done * 2 + i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768, 32767));
        }
        done += n;
    }
}

// [SECTION] The voices as bytes -------------------------------------------------------------
// Each voice: its key, NUL-padded; its position, little-endian; its gain.
void Mixer::save(std::uint8_t* out) const {
    for (const Playing& p : voices_) {
        const Voice& v = p.voice;
        std::memcpy(out, v.key.data(), v.key.size());
        out += v.key.size();
        for (int b = 0; b < 4; ++b) {
            *out++ = static_cast<std::uint8_t>(v.position >> (8 * b));
        }
        *out++ = static_cast<std::uint8_t>(v.gain);
        *out++ = static_cast<std::uint8_t>(v.gain >> 8);
    }
}

bool Mixer::take(const std::uint8_t* in, Voices& out) const {
    for (Playing& p : out) {
        Voice& v = p.voice;
        std::memcpy(v.key.data(), in, v.key.size());
        in += v.key.size();
        v.position = 0;
        for (int b = 0; b < 4; ++b) {
            v.position |= static_cast<std::uint32_t>(*in++) << (8 * b);
        }
        v.gain = static_cast<std::uint16_t>(in[0] | in[1] << 8);
        in += 2;
        if (v.key.back() != '\0' || v.gain > 1000) {
            return false;
        }
        if (Empty(v)) {
            // A free voice is all zeros.
            if (!(v == Voice{})) {
                return false;
            }
            p.sound = nullptr;
            continue;
        }
        // A key is as SoundKey makes it, and names a sound the bank has.
        const std::string_view key(v.key.data());
        std::array<char, kMostVoicePath + 1> formed{};
        SoundKeyInto(key, formed.data(), formed.size());
        p.sound = bank_.get(key);
        if (key != formed.data() || p.sound == nullptr || v.position >= p.sound->frames()) {
            return false;
        }
    }
    return true;
}

bool Mixer::check(const std::uint8_t* in) const {
    Voices voices;
    return take(in, voices);
}

bool Mixer::load(const std::uint8_t* in) {
    Voices voices;
    if (!take(in, voices)) {
        return false;
    }
    voices_ = voices;
    return true;
}
