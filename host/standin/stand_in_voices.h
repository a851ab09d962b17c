// The stand-in sounds' building blocks, shared by the effects and the tune:
// a noise source of our own (the same on every platform), a band filter,
// the pitch of a note and the tune itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace standin {

constexpr double kTau = 6.283185307179586;

// A small fixed generator, so that a sound's noise is the same everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    // A value in -1 to 1.
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A state-variable filter: its band-pass and low-pass outputs follow the
// centre frequency it is given sample by sample.
class BandFilter {
public:
    // `q` above about 0.5; a larger value is a narrower band.
    void step(float input, float hz, float q, int rate) { stepWith(input, Coefficient(hz, rate), q); }
    // The same with the centre frequency's coefficient worked out once.
    static float Coefficient(float hz, int rate) {
        return 2.0f * static_cast<float>(std::sin(kTau * 0.5 * std::fmin(hz, rate / 6.0) / rate));
    }
    void stepWith(float input, float f, float q) {
        low += f * band;
        const float high = input - low - band / q;
        band += f * high;
    }
    float low = 0, band = 0;
};

// The frequency of a MIDI note number (69 is A at 440 Hz).
inline double NoteHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The looping tune, in samples of -1 to 1 at `rate`, that starts and ends
// on silence.
std::vector<float> PlayTune(int rate);

} // namespace standin
