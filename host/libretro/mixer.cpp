// Mixing the voices in whole numbers, so that a state sounds the same on
// every machine.
#include "libretro/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// NaN passes through clamp and has no defined rounding, so anything not finite counts as full
// volume. Otherwise 499.6 gives 500, -5 gives 0 and 1500 gives 1000.
std::uint16_t Gain(float volume) {
    if (!std::isfinite(volume)) {
        return 1000;
    }
    return static_cast<std::uint16_t>(std::lround(std::clamp(volume, 0.0f, 1000.0f)));
}

// The key's first byte is the only mark of a free voice, which is why start() refuses an empty
// key.
bool Empty(const Voice& v) {
    return v.key[0] == '\0';
}

std::string KeyOf(const Voice& v) {
    return std::string(v.key.data());
}
} // namespace

bool Mixer::start(Voice& voice, const std::string& path, float volume) {
    const std::string key = SoundKey(path);
    // At most 95 bytes fit, so the zeroed 96-byte array keeps a NUL at its end for KeyOf. The bank
    // decodes here on first use, which keeps a sound without samples from taking a voice; on
    // refusal the voice is untouched.
    if (key.empty() || key.size() > kMostVoicePath || bank_.get(path) == nullptr) {
        return false;
    }
    voice = Voice{};
    std::memcpy(voice.key.data(), key.data(), key.size());
    voice.gain = Gain(volume);
    return true;
}

void Mixer::playSound(const std::string& path, float volume) {
    auto free = std::find_if(sounds_.begin(), sounds_.end(), Empty);
    if (free != sounds_.end()) {
        start(*free, path, volume);
    }
}

void Mixer::playMusic(const std::string& path, float volume) {
    // One music at a time: a new one replaces it, even one that cannot play.
    music_ = Voice{};
    start(music_, path, volume);
}

void Mixer::stop(const std::string& path) {
    const std::string key = SoundKey(path);
    // Clears every overlapping copy, not just the first, and the music too if it has the same key.
    for (Voice& v : sounds_) {
        if (!Empty(v) && KeyOf(v) == key) {
            v = Voice{};
        }
    }
    if (!Empty(music_) && KeyOf(music_) == key) {
        music_ = Voice{};
    }
}

void Mixer::stopAll() {
    music_ = Voice{};
    sounds_.fill(Voice{});
}

// Levels are the player's and are not among the saved bytes, so loading a state leaves them alone.
void Mixer::setLevels(int music, int sounds) {
    musicLevel_ = std::clamp(music, 0, 100);
    soundLevel_ = std::clamp(sounds, 0, 100);
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    // Summed in 32 bits and clipped once at the end, so loud voices can cancel each other. 25
    // voices of at most 32768 reach 819,200, far from overflow.
    std::vector<std::int32_t> sum(frames * 2, 0);
    const auto add = [&](Voice& v, int level, bool loops) {
        if (Empty(v)) {
            return;
        }
        // Voices hold a key and no pointer, so that they can be saved; the sound is looked up
        // again for each mix.
        const PcmSound* s = bank_.get(KeyOf(v));
        const std::size_t length = s != nullptr ? s->frames() : 0;
        // Gain in 1/100000ths: the game's 0 to 1000 times the level's 0 to 100.
        const std::int64_t gain = static_cast<std::int64_t>(v.gain) * level;
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.position >= length) {
                // The length test matters for looping music: without it a missing or empty sound
                // would be rewound and then read.
                if (!loops || length == 0) {
                    v = Voice{};
                    return;
                }
                v.position = 0;
            }
            for (std::size_t c = 0; c < 2; ++c) {
                // A sample of 20000 at volume 500 and level 80 has gain 40000 and adds 8000. The
                // product can pass three thousand million, hence the 64-bit gain.
                sum[i * 2 + c] += static_cast<std::int32_t>(s->samples[v.position * 2 + c] * gain / 100000);
            }
            ++v.position;
        }
        // A voice never rests at its sound's end: it ends or starts over.
        if (v.position >= length) {
            // load() refuses a position at or past the end. A sound of exactly 800 frames mixed
            // for 800 would otherwise be saved at 800 and make the whole state unloadable.
            v = loops ? Voice{v.key, 0, v.gain} : Voice{};
        }
    };
    add(music_, musicLevel_, true);
    for (Voice& v : sounds_) {
        add(v, soundLevel_, false);
    }
    for (std::size_t i = 0; i < frames * 2; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    }
}

bool Mixer::playing() const {
    return !Empty(music_) || std::any_of(sounds_.begin(), sounds_.end(), [](const Voice& v) { return !Empty(v); });
}

int Mixer::voicesPlaying(const std::string& path) const {
    const std::string key = SoundKey(path);
    int n = !Empty(music_) && KeyOf(music_) == key ? 1 : 0;
    for (const Voice& v : sounds_) {
        n += !Empty(v) && KeyOf(v) == key ? 1 : 0;
    }
    return n;
}

// [SECTION] The voices as bytes -------------------------------------------------------------
// Each voice: its key, NUL-padded; its position, little-endian; its gain.
void Mixer::save(std::uint8_t* out) const {
    // Numbers go out byte by byte, so the state is the same on machines of either byte order.
    const auto put = [&out](const Voice& v) {
        std::memcpy(out, v.key.data(), v.key.size());
        out += v.key.size();
        for (int b = 0; b < 4; ++b) {
            *out++ = static_cast<std::uint8_t>(v.position >> (8 * b));
        }
        *out++ = static_cast<std::uint8_t>(v.gain);
        *out++ = static_cast<std::uint8_t>(v.gain >> 8);
    };
    put(music_);
    for (const Voice& v : sounds_) {
        put(v);
    }
}

bool Mixer::load(const std::uint8_t* in) {
    // Read into locals and copied over only after all 25 voices pass, so a refused state leaves
    // the current sound playing.
    Voice music;
    std::array<Voice, kSoundVoices> sounds{};
    const auto take = [&](Voice& v) {
        std::memcpy(v.key.data(), in, v.key.size());
        in += v.key.size();
        v.position = 0;
        for (int b = 0; b < 4; ++b) {
            v.position |= static_cast<std::uint32_t>(*in++) << (8 * b);
        }
        v.gain = static_cast<std::uint16_t>(in[0] | in[1] << 8);
        in += 2;
        // The last key byte must be NUL before KeyOf is used, or it would read past the array.
        if (v.key.back() != '\0' || v.gain > 1000) {
            return false;
        }
        if (Empty(v)) {
            // A free voice is all zeros.
            return v == Voice{};
        }
        const PcmSound* s = bank_.get(KeyOf(v));
        // The key must already be in SoundKey's form: stop() compares converted keys and would
        // never match "Media/A.wav".
        return s != nullptr && v.position < s->frames() && KeyOf(v) == SoundKey(KeyOf(v));
    };
    if (!take(music)) {
        return false;
    }
    for (Voice& v : sounds) {
        if (!take(v)) {
            return false;
        }
    }
    music_ = music;
    sounds_ = sounds;
    return true;
}
