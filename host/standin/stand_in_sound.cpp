// Stand-in sounds: one recipe per sound the game plays, the painters that
// turn a recipe into samples, the levels they are brought to, and the WAV
// files they are written as.
//
// [SECTION] Recipes
// [SECTION] Painters
// [SECTION] Levels and the public calls
// [SECTION] WAV files
#include "standin/stand_in_sound.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <iterator>

#include "standin/stand_in_names.h"
#include "standin/stand_in_voices.h"

namespace {
using standin::BandFilter;
using standin::kTau;
using standin::Noise;
using standin::NoteHz;

// [SECTION] Recipes ---------------------------------------------------------

enum class Shape {
    Swish,   // noise through a band that sweeps from `from` to `to`; `colour` adds a ring at `to`
    Thud,    // a low tone falling from `from` to `to`; `colour` is the noise of the blow
    Clank,   // metal partials over `from`; `colour` is their spread
    Fall,    // a tone falling from `from` to `to`; `colour` is its buzz
    Blip,    // a short tone rising from `from` to `to`
    Chime,   // two bell notes, `from` then `to`
    Click,   // a tick at `from`
    Crash,   // breaking noise with a thump at `from`
    Rumble,  // deep noise and tones at `from` and `to`, swelling and dying away
    Pop,     // a soft quick rise from `from` to `to`
    Rising,  // the level's jingle
    Falling, // the game-over jingle
    Tune,    // the music
};

struct Recipe {
    const char* asked; // the file name the game asks for
    Shape shape;
    float seconds;
    float from, to; // Hz
    float colour;   // 0 to 1, as the shape says
    float peak;     // the loudest sample, in dB below full scale
};

// Effects peak at -6 dB or lower, so that two at once still fit under full
// scale; the longer tones, the soft ones and the tune stay under them.
constexpr Recipe kRecipes[] = {
    {"Attack_Archer.wav", Shape::Swish, 0.24f, 1800, 900, 0.35f, -6},
    {"Attack_Bat.wav", Shape::Swish, 0.14f, 3000, 5200, 0.5f, -6},
    {"Attack_Ghoul.wav", Shape::Swish, 0.36f, 350, 900, 0.0f, -6},
    {"Attack_Gobbler_Swing.wav", Shape::Swish, 0.30f, 600, 1500, 0.0f, -6},
    {"Attack_Gobbler_Sword.wav", Shape::Swish, 0.26f, 1400, 3200, 0.3f, -6},
    {"Attack_Malvek.wav", Shape::Swish, 0.46f, 250, 1100, 0.2f, -6},
    {"Attack_Nose_Goblin.wav", Shape::Swish, 0.20f, 900, 2000, 0.1f, -6},
    {"Attack_Skeleton.wav", Shape::Swish, 0.22f, 2200, 1400, 0.6f, -6},
    {"Attack_Snake.wav", Shape::Swish, 0.40f, 4500, 6500, 0.0f, -7},
    {"Attack_Tobrin.wav", Shape::Swish, 0.22f, 800, 2600, 0.15f, -6},
    {"Click.wav", Shape::Click, 0.03f, 2200, 0, 0.0f, -10},
    {"Die_Bat.wav", Shape::Fall, 0.55f, 1800, 500, 0.2f, -9},
    {"Die_Ghoul.wav", Shape::Fall, 0.90f, 320, 90, 0.5f, -9},
    {"Die_Gobbler.wav", Shape::Fall, 0.75f, 420, 130, 0.7f, -9},
    {"Die_Malvek.wav", Shape::Fall, 1.60f, 220, 45, 0.8f, -9},
    {"Die_NoseGoblin.wav", Shape::Fall, 0.65f, 660, 200, 0.4f, -9},
    {"Die_Shaman.wav", Shape::Fall, 0.85f, 520, 140, 0.1f, -9},
    {"Die_Skeleton.wav", Shape::Fall, 0.70f, 900, 300, 0.9f, -9},
    {"Die_Snake.wav", Shape::Fall, 0.60f, 1200, 350, 0.0f, -9},
    {"Die_Tobrin.wav", Shape::Fall, 1.20f, 440, 110, 0.3f, -9},
    {"Game_Over.mp3", Shape::Falling, 2.2f, 0, 0, 0.0f, -6},
    {"Heart_Gain.wav", Shape::Chime, 0.9f, 1318.5f, 1975.5f, 0.0f, -7},
    {"Impact_Stalactite.wav", Shape::Crash, 0.9f, 70, 0, 0.0f, -6},
    {"Jump_Tobrin_01.wav", Shape::Blip, 0.12f, 330, 660, 0.0f, -8},
    {"Jump_Tobrin_02.wav", Shape::Blip, 0.12f, 392, 784, 0.0f, -8},
    {"Jump_Tobrin_03.wav", Shape::Blip, 0.12f, 466, 932, 0.0f, -8},
    {"Jump_Tobrin_04.wav", Shape::Blip, 0.12f, 554, 1108, 0.0f, -8},
    {"Level_Complete.mp3", Shape::Rising, 1.3f, 0, 0, 0.0f, -6},
    {"Music_01.mp3", Shape::Tune, 64.0f, 0, 0, 0.0f, -14},
    {"Receive_Hit_Archer.wav", Shape::Thud, 0.22f, 190, 80, 0.4f, -6},
    {"Receive_Hit_Ghoul.wav", Shape::Thud, 0.30f, 110, 45, 0.3f, -6},
    {"Receive_Hit_Gobbler.wav", Shape::Thud, 0.26f, 150, 60, 0.5f, -6},
    {"Receive_Hit_Gobbler_Blocked.wav", Shape::Clank, 0.55f, 720, 0, 0.4f, -6},
    {"Receive_Hit_Malvek.wav", Shape::Thud, 0.40f, 85, 35, 0.3f, -6},
    {"Receive_Hit_NoseGoblin.wav", Shape::Thud, 0.20f, 230, 100, 0.4f, -6},
    {"Receive_Hit_Shaman.wav", Shape::Thud, 0.24f, 170, 75, 0.2f, -6},
    {"Receive_Hit_Skeleton.wav", Shape::Thud, 0.22f, 280, 130, 0.9f, -6},
    {"Receive_Hit_Snake.wav", Shape::Thud, 0.16f, 320, 160, 0.6f, -6},
    {"Receive_Hit_Tobrin.wav", Shape::Thud, 0.28f, 130, 55, 0.6f, -6},
    {"Receive_Kiss_Tobrin.wav", Shape::Pop, 0.09f, 480, 1150, 0.0f, -11},
    {"Spawn_Malvek.wav", Shape::Rumble, 2.0f, 41, 62, 0.0f, -6},
};

// The extension of a path, in lower case, with its dot ("" for none).
std::string Extension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string e = path.substr(dot);
    for (char& c : e) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return e;
}

const Recipe* FindRecipe(const std::string& path) {
    const std::string e = Extension(path);
    if (e != ".wav" && e != ".mp3") {
        return nullptr;
    }
    const std::string stem = StandInStem(path);
    for (const Recipe& r : kRecipes) {
        if (StandInStem(r.asked) == stem) {
            return &r;
        }
    }
    return nullptr;
}

// Every sound's noise is seeded from its name.
std::uint32_t Seed(const char* name) {
    std::uint32_t h = 2166136261u;
    for (const char* p = name; *p != '\0'; ++p) {
        h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    return h;
}

// [SECTION] Painters --------------------------------------------------------

struct Canvas {
    std::vector<float> out;
    int rate;
    Noise noise;
    double t(std::size_t i) const { return static_cast<double>(i) / rate; }
};

// A pitch gliding exponentially from `from` to `to` over `seconds`.
double Glide(double from, double to, double t, double seconds) {
    return from * std::pow(to / from, std::min(t / seconds, 1.0));
}

void Swish(Canvas& c, const Recipe& r) {
    BandFilter band;
    double ring = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double x = c.t(i) / r.seconds;
        const double env = std::pow(std::sin(3.14159265 * std::pow(x, 0.6)), 2.0);
        const double hz = Glide(r.from, r.to, c.t(i), r.seconds);
        band.step(c.noise.next(), static_cast<float>(hz), 1.6f, c.rate);
        ring += kTau * r.to / c.rate;
        const double v = band.band * (1.0 - r.colour * 0.5) + r.colour * 0.35 * std::sin(ring) * std::exp(-x * 3);
        c.out[i] = static_cast<float>(v * env);
    }
}

void Thud(Canvas& c, const Recipe& r) {
    BandFilter low;
    double phase = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double env = std::min(t / 0.003, 1.0) * std::exp(-t / (r.seconds * 0.3));
        phase += kTau * Glide(r.from, r.to, t, r.seconds * 0.6) / c.rate;
        low.step(c.noise.next(), 900, 0.7f, c.rate);
        const double burst = std::exp(-t / 0.025);
        c.out[i] = static_cast<float>(env * (std::sin(phase) + r.colour * 1.5 * low.low * burst));
    }
}

void Clank(Canvas& c, const Recipe& r) {
    constexpr double kPartials[] = {1.0, 1.51, 2.03, 2.71, 3.66};
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        double v = 0;
        for (std::size_t k = 0; k < std::size(kPartials); ++k) {
            const double hz = r.from * (1.0 + (kPartials[k] - 1.0) * (0.8 + r.colour * 0.5));
            v += std::sin(kTau * hz * t) * std::exp(-t / (0.22 / (1.0 + k * 0.6))) / (1.0 + k * 0.4);
        }
        v += c.noise.next() * std::exp(-t / 0.004);
        c.out[i] = static_cast<float>(v * std::min(t / 0.001, 1.0));
    }
}

void Fall(Canvas& c, const Recipe& r) {
    double phase = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double x = t / r.seconds;
        const double env = std::min(t / 0.01, 1.0) * (x < 0.6 ? 1.0 : 1.0 - (x - 0.6) / 0.4);
        phase += kTau * Glide(r.from, r.to, t, r.seconds) * (1.0 + 0.02 * std::sin(kTau * 7 * t)) / c.rate;
        const double pure = std::sin(phase);
        const double buzz = std::tanh(4.0 * pure);
        c.out[i] = static_cast<float>(env * ((1.0 - r.colour) * pure + r.colour * 0.8 * buzz));
    }
}

void Blip(Canvas& c, const Recipe& r) {
    double phase = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double env = std::min(t / 0.004, 1.0) * (1.0 - t / r.seconds);
        phase += kTau * Glide(r.from, r.to, t, r.seconds * 0.7) / c.rate;
        c.out[i] = static_cast<float>(env * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
    }
}

// A bell note with inharmonic partials, starting at `start` seconds.
void Bell(Canvas& c, double start, double hz, double decay) {
    constexpr double kPartials[] = {1.0, 2.76, 5.4};
    constexpr double kLevels[] = {1.0, 0.45, 0.2};
    for (std::size_t i = static_cast<std::size_t>(start * c.rate); i < c.out.size(); ++i) {
        const double t = c.t(i) - start;
        double v = 0;
        for (std::size_t k = 0; k < std::size(kPartials); ++k) {
            v += kLevels[k] * std::sin(kTau * hz * kPartials[k] * t) * std::exp(-t * (1.0 + k) / decay);
        }
        c.out[i] += static_cast<float>(v * std::min(t / 0.002, 1.0));
    }
}

void Chime(Canvas& c, const Recipe& r) {
    Bell(c, 0.0, r.from, 0.35);
    Bell(c, 0.12, r.to, 0.4);
}

void Click(Canvas& c, const Recipe& r) {
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        c.out[i] = static_cast<float>((std::sin(kTau * r.from * t) + 0.3 * c.noise.next()) * std::exp(-t / 0.004));
    }
}

void Crash(Canvas& c, const Recipe& r) {
    BandFilter band;
    double phase = 0;
    float grit = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double env = std::min(t / 0.002, 1.0) * std::exp(-t / 0.22);
        band.step(c.noise.next(), static_cast<float>(Glide(5000, 1200, t, r.seconds)), 0.8f, c.rate);
        // Falling pieces: now and then a short burst.
        if (c.noise.next() > 0.9992f) {
            grit = 1.0f;
        }
        grit *= 0.995f;
        phase += kTau * Glide(r.from, r.from * 0.5, t, 0.3) / c.rate;
        const double thump = std::sin(phase) * std::exp(-t / 0.12);
        c.out[i] = static_cast<float>(env * band.band * 2.5 + 0.7 * thump +
                                      grit * c.noise.next() * 0.4 * (1.0 - t / r.seconds));
    }
}

void Rumble(Canvas& c, const Recipe& r) {
    BandFilter low;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double x = t / r.seconds;
        const double env = std::min(x / 0.2, 1.0) * std::min((1.0 - x) / 0.35, 1.0);
        low.step(c.noise.next(), 160, 0.7f, c.rate);
        const double tremble = 0.75 + 0.25 * std::sin(kTau * 3.0 * t);
        const double tones = std::sin(kTau * r.from * t) + 0.6 * std::sin(kTau * r.to * t);
        c.out[i] = static_cast<float>(env * tremble * (tones + 3.0 * low.low));
    }
}

void Pop(Canvas& c, const Recipe& r) {
    double phase = 0;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
        const double t = c.t(i);
        const double env = std::sin(3.14159265 * t / r.seconds);
        phase += kTau * Glide(r.from, r.to, t, r.seconds * 0.5) / c.rate;
        c.out[i] = static_cast<float>(env * env * std::sin(phase));
    }
}

// A jingle: notes of a bright square-ish voice, each given as a MIDI note,
// a start and a length in seconds.
struct JingleNote {
    int pitch;
    double start, seconds;
};

void Jingle(Canvas& c, const JingleNote* notes, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        const JingleNote& note = notes[n];
        const double hz = NoteHz(note.pitch);
        const std::size_t first = static_cast<std::size_t>(note.start * c.rate);
        for (std::size_t i = first; i < c.out.size(); ++i) {
            const double t = c.t(i) - note.start;
            if (t >= note.seconds) {
                break;
            }
            const double left = note.seconds - t;
            const double env = std::min(t / 0.006, 1.0) * std::min(left / 0.05, 1.0) * (0.6 + 0.4 * std::exp(-t / 0.1));
            const double p = kTau * hz * t;
            const double v = std::sin(p) + std::sin(3 * p) / 4 + std::sin(5 * p) / 10 + 0.3 * std::sin(2 * p);
            c.out[i] += static_cast<float>(v * env);
        }
    }
}

// C, E, G, C rising, then the top chord held.
constexpr JingleNote kLevelJingle[] = {
    {72, 0.0, 0.12}, {76, 0.11, 0.12}, {79, 0.22, 0.12}, {84, 0.33, 0.95}, {88, 0.33, 0.95}, {79, 0.33, 0.95},
};
// G, F sharp, F, E falling, then a low C held.
constexpr JingleNote kGameOverJingle[] = {
    {67, 0.0, 0.38}, {66, 0.38, 0.38}, {65, 0.76, 0.38}, {64, 1.14, 0.38}, {60, 1.52, 0.68}, {48, 1.52, 0.68},
};

std::vector<float> Paint(const Recipe& r, int rate) {
    if (r.shape == Shape::Tune) {
        return standin::PlayTune(rate);
    }
    Canvas c{std::vector<float>(static_cast<std::size_t>(r.seconds * rate), 0.0f), rate, Noise(Seed(r.asked))};
    switch (r.shape) {
    case Shape::Swish:
        Swish(c, r);
        break;
    case Shape::Thud:
        Thud(c, r);
        break;
    case Shape::Clank:
        Clank(c, r);
        break;
    case Shape::Fall:
        Fall(c, r);
        break;
    case Shape::Blip:
        Blip(c, r);
        break;
    case Shape::Chime:
        Chime(c, r);
        break;
    case Shape::Click:
        Click(c, r);
        break;
    case Shape::Crash:
        Crash(c, r);
        break;
    case Shape::Rumble:
        Rumble(c, r);
        break;
    case Shape::Pop:
        Pop(c, r);
        break;
    case Shape::Rising:
        Jingle(c, kLevelJingle, std::size(kLevelJingle));
        break;
    case Shape::Falling:
        Jingle(c, kGameOverJingle, std::size(kGameOverJingle));
        break;
    case Shape::Tune:
        break;
    }
    // Every effect dies away to silence over its last few milliseconds.
    const std::size_t fade = std::min<std::size_t>(c.out.size(), static_cast<std::size_t>(0.005 * rate));
    for (std::size_t i = 0; i < fade; ++i) {
        c.out[c.out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return c.out;
}

// [SECTION] Levels and the public calls -------------------------------------

// Brought to the recipe's peak, which is always below full scale, so
// nothing clips.
std::vector<std::int16_t> Level(const std::vector<float>& v, float peakDb) {
    float loudest = 0;
    for (const float s : v) {
        loudest = std::max(loudest, std::fabs(s));
    }
    const double gain = loudest > 0 ? std::pow(10.0, peakDb / 20.0) * 32767.0 / loudest : 0.0;
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(v[i] * gain, -32767.0, 32767.0)));
    }
    return out;
}

std::string ExportName(const char* asked) {
    const std::string name = asked;
    return name.substr(0, name.rfind('.')) + ".wav";
}
} // namespace

const std::vector<std::string>& StandInSoundFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        for (const Recipe& r : kRecipes) {
            names.push_back(ExportName(r.asked));
        }
        return names;
    }();
    return files;
}

const std::vector<std::string>& StandInSoundsAsked() {
    static const std::vector<std::string> asked = [] {
        std::vector<std::string> names;
        for (const Recipe& r : kRecipes) {
            names.emplace_back(r.asked);
        }
        return names;
    }();
    return asked;
}

bool StandInSound(const std::string& mediaPath, std::vector<std::int16_t>& samples, int& rate, int& channels) {
    samples.clear();
    rate = 0;
    channels = 0;
    const Recipe* r = FindRecipe(mediaPath);
    if (r == nullptr) {
        return false;
    }
    samples = Level(Paint(*r, kStandInRate), r->peak);
    rate = kStandInRate;
    channels = kStandInChannels;
    return true;
}

// [SECTION] WAV files -------------------------------------------------------

std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int rate, int channels) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    const std::uint32_t r = static_cast<std::uint32_t>(rate), ch = static_cast<std::uint32_t>(channels);
    std::vector<std::uint8_t> out(44 + bytes);
    std::size_t at = 0;
    auto put = [&out, &at](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    auto tag = [&out, &at](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out[at++] = static_cast<std::uint8_t>(t[i]);
        }
    };
    tag("RIFF");
    put(36 + bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(ch, 2);
    put(r, 4);
    put(r * ch * 2, 4);
    put(ch * 2, 2);
    put(16, 2);
    tag("data");
    put(bytes, 4);
    for (const std::int16_t s : samples) {
        put(static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

std::vector<std::uint8_t> StandInWav(const std::string& mediaPath) {
    std::vector<std::int16_t> samples;
    int rate = 0, channels = 0;
    if (!StandInSound(mediaPath, samples, rate, channels)) {
        return {};
    }
    return WavFile(samples, rate, channels);
}

bool ExportStandInSounds(const std::string& dir, std::string& error) {
    for (const Recipe& r : kRecipes) {
        const std::vector<std::uint8_t> wav = StandInWav(r.asked);
        const std::string path = dir + "/" + ExportName(r.asked);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        file.close();
        if (!file) {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}
