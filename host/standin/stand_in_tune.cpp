// The stand-in music: a simple melody in A minor over a walking bass and a
// soft tick, 32 bars at 120 beats a minute (64 s). Every note ends inside
// its own length, so the last sample of the tune is silence and the loop
// back to the first has no click.
#include <cstddef>
#include <iterator>

#include "standin/stand_in_voices.h"

namespace standin {
namespace {

// [SECTION] The note table --------------------------------------------------

struct Note {
    int pitch;   // MIDI note number; 0 is a rest
    int eighths; // length in eighth notes
};

constexpr int kEighthsPerBar = 8;
constexpr double kEighth = 0.25; // seconds at 120 beats a minute

// Names for the notes the tune uses.
constexpr int G4s = 68, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83, C6 = 84,
              F4 = 65, G4 = 67, R = 0;

// Three eight-bar phrases, each bar eight eighths long.
constexpr Note kPhraseA[] = {
    {E5, 2}, {A4, 1}, {C5, 1}, {E5, 2}, {D5, 1}, {C5, 1}, // Am
    {A4, 2}, {F4, 1}, {A4, 1}, {C5, 3}, {A4, 1},          // F
    {G4, 2}, {C5, 1}, {E5, 1}, {G5, 2}, {E5, 1}, {C5, 1}, // C
    {D5, 3}, {B4, 1}, {G4, 4},                            // G
    {E5, 2}, {A5, 2}, {G5, 1}, {E5, 1}, {C5, 2},          // Am
    {F5, 2}, {E5, 1}, {D5, 1}, {C5, 2}, {A4, 2},          // F
    {B4, 2}, {D5, 1}, {G5, 1}, {F5, 2}, {D5, 2},          // G
    {E5, 4}, {B4, 2}, {R, 2},                             // E
};
constexpr Note kPhraseB[] = {
    {C5, 1},  {A4, 1}, {C5, 1}, {F5, 1}, {A5, 3}, {G5, 1}, // F
    {G5, 2},  {F5, 1}, {D5, 1}, {B4, 4},                   // G
    {E5, 1},  {G5, 1}, {B5, 2}, {G5, 1}, {E5, 1}, {B4, 2}, // Em
    {C5, 2},  {E5, 2}, {A5, 4},                            // Am
    {D5, 1},  {F5, 1}, {A5, 2}, {F5, 1}, {D5, 1}, {A4, 2}, // Dm
    {B4, 2},  {D5, 2}, {G5, 3}, {F5, 1},                   // G
    {E5, 2},  {G5, 1}, {E5, 1}, {C5, 2}, {G4, 2},          // C
    {G4s, 2}, {B4, 2}, {E5, 4},                            // E
};
constexpr Note kPhraseC[] = {
    {A5, 2}, {G5, 1},  {E5, 1}, {C5, 2}, {E5, 2},          // Am
    {F5, 2}, {E5, 1},  {C5, 1}, {A4, 4},                   // F
    {G4, 1}, {C5, 1},  {E5, 1}, {G5, 1}, {C6, 2}, {G5, 2}, // C
    {B4, 2}, {D5, 2},  {G5, 2}, {D5, 2},                   // G
    {E5, 2}, {C5, 1},  {A4, 1}, {E5, 2}, {A5, 2},          // Am
    {A5, 1}, {G5, 1},  {F5, 1}, {E5, 1}, {D5, 2}, {C5, 2}, // F
    {B4, 2}, {G4s, 2}, {B4, 2}, {D5, 2},                   // E
    {A4, 6}, {R, 2},                                       // Am
};

constexpr int Eighths(const Note* notes, std::size_t count) {
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        n += notes[i].eighths;
    }
    return n;
}
static_assert(Eighths(kPhraseA, std::size(kPhraseA)) == 8 * kEighthsPerBar);
static_assert(Eighths(kPhraseB, std::size(kPhraseB)) == 8 * kEighthsPerBar);
static_assert(Eighths(kPhraseC, std::size(kPhraseC)) == 8 * kEighthsPerBar);

// The bass's root for each bar of the three phrases.
constexpr int kRootsA[] = {45, 41, 48, 43, 45, 41, 43, 40};
constexpr int kRootsB[] = {41, 43, 40, 45, 38, 43, 48, 40};
constexpr int kRootsC[] = {45, 41, 48, 43, 45, 41, 40, 45};

struct Phrase {
    const Note* notes;
    std::size_t count;
    const int* roots;
};
constexpr Phrase kTune[] = {
    {kPhraseA, std::size(kPhraseA), kRootsA},
    {kPhraseB, std::size(kPhraseB), kRootsB},
    {kPhraseA, std::size(kPhraseA), kRootsA},
    {kPhraseC, std::size(kPhraseC), kRootsC},
};
constexpr int kBarsPerPhrase = 8;
// The bass walks root, fifth, octave, fifth in quarter notes.
constexpr int kBassSteps[] = {0, 7, 12, 7};

// [SECTION] The voices ------------------------------------------------------

// One period of a voice, sampled once, so that a minute of notes costs a table
// look-up a sample rather than a handful of sines.
constexpr int kWaveSize = 4096;
struct Wave {
    float v[kWaveSize + 1];
    // The voice at `phase` cycles (0 to 1), between two table entries.
    float at(double phase) const {
        const double p = phase * kWaveSize;
        const int i = static_cast<int>(p);
        return v[i] + (v[i + 1] - v[i]) * static_cast<float>(p - i);
    }
};

template <typename F> Wave MakeWave(F shape) {
    Wave w{};
    for (int i = 0; i <= kWaveSize; ++i) {
        w.v[i] = static_cast<float>(shape(kTau * i / kWaveSize));
    }
    return w;
}

// A soft triangle (its first three odd partials) for the melody, a round tone
// with its octave for the bass, a sine for the vibrato.
const Wave& MelodyWave() {
    static const Wave w = MakeWave([](double p) { return std::sin(p) - std::sin(3 * p) / 9 + std::sin(5 * p) / 25; });
    return w;
}
const Wave& BassWave() {
    static const Wave w = MakeWave([](double p) { return std::sin(p) + 0.3 * std::sin(2 * p); });
    return w;
}
const Wave& SineWave() {
    static const Wave w = MakeWave([](double p) { return std::sin(p); });
    return w;
}

// Adds one note of `seconds` at `start`: a quick rise, a fall to a held
// level and a release that reaches silence at the note's end.
void AddNote(std::vector<float>& out, int rate, double start, double seconds, double hz, float level, bool bass) {
    const std::size_t first = static_cast<std::size_t>(start * rate);
    const std::size_t n = static_cast<std::size_t>(seconds * rate);
    const double release = 0.04;
    const Wave& voice = bass ? BassWave() : MelodyWave();
    const double fall = std::exp(-1.0 / (0.08 * rate)); // the fall to the held level, a sample at a time
    double decay = 1.0, phase = 0, vibratoPhase = 0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double left = seconds - t;
        double env = 1.0;
        if (t < 0.01) {
            env = t / 0.01;
        } else {
            env = 0.55 + 0.45 * decay;
            decay *= fall;
        }
        if (left < release) {
            env *= left / release;
        }
        // A touch of vibrato on the longer melody notes.
        double vibrato = 1.0;
        if (!bass && t >= 0.2) {
            vibrato += 0.004 * SineWave().at(vibratoPhase);
            vibratoPhase += 5.5 / rate;
            vibratoPhase -= std::floor(vibratoPhase);
        }
        out[first + i] += voice.at(phase) * static_cast<float>(env) * level;
        phase += hz * vibrato / rate;
        phase -= std::floor(phase);
    }
}

// A short tick of filtered noise on the off beats.
void AddTick(std::vector<float>& out, int rate, double start, Noise& noise, float level) {
    const std::size_t first = static_cast<std::size_t>(start * rate);
    const std::size_t n = static_cast<std::size_t>(0.03 * rate);
    const double fade = std::exp(-1.0 / (0.008 * rate));
    double env = 1.0;
    BandFilter filter;
    const float centre = BandFilter::Coefficient(7000, rate);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        filter.stepWith(noise.next(), centre, 1.2f);
        out[first + i] += filter.band * static_cast<float>(env * (1.0 - static_cast<double>(i) / n)) * level;
        env *= fade;
    }
}

} // namespace

std::vector<float> PlayTune(int rate) {
    const int bars = static_cast<int>(std::size(kTune)) * kBarsPerPhrase;
    const double barSeconds = kEighthsPerBar * kEighth;
    std::vector<float> out(static_cast<std::size_t>(bars * barSeconds * rate), 0.0f);
    Noise noise(0x4D75u);
    int bar = 0;
    for (const Phrase& phrase : kTune) {
        double at = bar * barSeconds;
        for (std::size_t i = 0; i < phrase.count; ++i) {
            const Note& note = phrase.notes[i];
            const double seconds = note.eighths * kEighth;
            if (note.pitch != R) {
                AddNote(out, rate, at, seconds, NoteHz(note.pitch), 0.5f, false);
            }
            at += seconds;
        }
        for (int b = 0; b < kBarsPerPhrase; ++b, ++bar) {
            const double barStart = bar * barSeconds;
            for (int q = 0; q < 4; ++q) {
                const double start = barStart + q * 2 * kEighth;
                AddNote(out, rate, start, 2 * kEighth, NoteHz(phrase.roots[b] + kBassSteps[q]), 0.45f, true);
                AddTick(out, rate, start + kEighth, noise, 0.25f);
            }
        }
    }
    return out;
}

} // namespace standin
