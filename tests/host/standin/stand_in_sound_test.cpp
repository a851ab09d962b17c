// Stand-in sounds: one for every sound the module names, each audible,
// unclipped and unlike the others; the music a minute or so that loops
// without a click and stays under the effects; the same bytes every time,
// whatever form of the name is asked for; WAV files that read back as the
// samples they were written from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "standin/stand_in_sound.h"
#include "support.h"

namespace {
struct Sound {
    std::string name;
    std::vector<std::int16_t> samples;
    int rate = 0, channels = 0;
};

// Every sound and music path written in the module, "Media\X.wav" or
// "Media/X.mp3", read from the built module's bytes: a sound added to the
// game without a stand-in shows here.
std::set<std::string> SoundsTheModuleNames() {
    const std::string bytes = ReadText(RAVELMOOR_MODULE_PATH);
    const std::regex path(R"(Media[\\/]([A-Za-z0-9_]+\.(wav|mp3)))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), path); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1].str());
    }
    return names;
}

const std::vector<Sound>& AllSounds() {
    static const std::vector<Sound> sounds = [] {
        std::vector<Sound> out;
        for (const std::string& name : StandInSoundsAsked()) {
            Sound s{name, {}, 0, 0};
            EXPECT_TRUE(StandInSound("Media\\" + name, s.samples, s.rate, s.channels)) << name;
            out.push_back(std::move(s));
        }
        return out;
    }();
    return sounds;
}

constexpr int kClipLine = 29204; // -1 dB below full scale

int Peak(const std::vector<std::int16_t>& v) {
    int p = 0;
    for (const std::int16_t s : v) {
        p = std::max(p, std::abs(static_cast<int>(s)));
    }
    return p;
}

double Rms(const std::vector<std::int16_t>& v) {
    double sum = 0;
    for (const std::int16_t s : v) {
        sum += static_cast<double>(s) * s;
    }
    return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
}

// How alike two sounds are, 1 for the same shape: the correlation of their
// common start, scaled by how much of the longer one that start covers.
double Likeness(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    if (aa == 0 || bb == 0) {
        return 0;
    }
    return std::fabs(ab) / std::sqrt(aa * bb) * static_cast<double>(n) /
           static_cast<double>(std::max(a.size(), b.size()));
}

bool IsMusic(const std::string& name) {
    return name == "Music_01.mp3";
}
} // namespace

TEST(StandInSound, EverySoundTheModuleNamesHasOneAndNoOtherIsMade) {
    const std::set<std::string> named = SoundsTheModuleNames();
    ASSERT_GE(named.size(), 41u) << "the module's sound paths were not found in its bytes";
    const std::set<std::string> made(StandInSoundsAsked().begin(), StandInSoundsAsked().end());
    EXPECT_EQ(made, named);
    ASSERT_EQ(StandInSoundFiles().size(), StandInSoundsAsked().size());
    for (std::size_t i = 0; i < StandInSoundFiles().size(); ++i) {
        const std::string& asked = StandInSoundsAsked()[i];
        EXPECT_EQ(StandInSoundFiles()[i], asked.substr(0, asked.size() - 4) + ".wav");
    }
}

TEST(StandInSound, EachIsAudibleUnclippedAndUnderTheCeiling) {
    for (const Sound& s : AllSounds()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.rate, kStandInRate);
        EXPECT_EQ(s.channels, kStandInChannels);
        const double seconds = static_cast<double>(s.samples.size()) / s.rate;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, IsMusic(s.name) ? 90.0 : 3.0);
        EXPECT_LT(Peak(s.samples), kClipLine);
        // Heard: the loudest part is well above the noise floor of a quiet room.
        EXPECT_GT(Peak(s.samples), 32767 / 10) << "peak under -20 dB";
        EXPECT_GT(Rms(s.samples), 32767 / 200.0) << "mostly silence";
    }
}

TEST(StandInSound, EachDiffersFromEveryOther) {
    const std::vector<Sound>& all = AllSounds();
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_LT(Likeness(all[i].samples, all[j].samples), 0.8) << all[i].name << " and " << all[j].name;
        }
    }
}

TEST(StandInSound, TheMusicRunsAMinuteLoopsWithoutAClickAndStaysUnderTheEffects) {
    const auto music =
        std::find_if(AllSounds().begin(), AllSounds().end(), [](const Sound& s) { return IsMusic(s.name); });
    ASSERT_NE(music, AllSounds().end());
    const std::vector<std::int16_t>& m = music->samples;
    const double seconds = static_cast<double>(m.size()) / music->rate;
    EXPECT_GE(seconds, 45.0);
    EXPECT_LE(seconds, 90.0);
    // The step from the last sample back to the first is no bigger than the
    // tune's ordinary steps from one sample to the next.
    std::vector<int> steps;
    for (std::size_t i = 1; i < m.size(); ++i) {
        steps.push_back(std::abs(m[i] - m[i - 1]));
    }
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    EXPECT_LE(std::abs(m.front() - m.back()), steps[steps.size() / 2]);
    EXPECT_LE(std::abs(m.front()), 64);
    EXPECT_LE(std::abs(m.back()), 64);
    // Music under the effects: quieter in peak than every effect, and in
    // loudness than most.
    std::vector<double> effects;
    for (const Sound& s : AllSounds()) {
        if (!IsMusic(s.name)) {
            EXPECT_LT(Peak(m), Peak(s.samples)) << s.name;
            effects.push_back(Rms(s.samples));
        }
    }
    std::sort(effects.begin(), effects.end());
    EXPECT_LT(Rms(m), effects[effects.size() / 2]);
}

TEST(StandInSound, AnyFormOfTheNameGivesTheSameSamplesEveryTime) {
    const Sound& first = AllSounds().front();
    for (const std::string form : {"Media/attack_archer.WAV", "MEDIA\\Attack_Archer.mp3", "Attack_Archer.wav"}) {
        std::vector<std::int16_t> samples;
        int rate = 0, channels = 0;
        ASSERT_TRUE(StandInSound(form, samples, rate, channels)) << form;
        EXPECT_EQ(samples, first.samples) << form;
    }
}

TEST(StandInSound, ANameTheGameNeverPlaysHasNone) {
    for (const std::string name : {"Media\\Nowhere.wav", "Media\\Attack_Archer.dds", "Media\\Attack_Archer", ""}) {
        std::vector<std::int16_t> samples{1, 2, 3};
        int rate = 7, channels = 7;
        EXPECT_FALSE(StandInSound(name, samples, rate, channels)) << name;
        EXPECT_TRUE(samples.empty());
        EXPECT_EQ(rate, 0);
        EXPECT_EQ(channels, 0);
    }
}

TEST(StandInSound, ExportedWavFilesReadBackAsTheirSamples) {
    const std::string dir = FreshFolder("stand-in-sounds");
    std::string error;
    ASSERT_TRUE(ExportStandInSounds(dir, error)) << error;
    for (std::size_t i = 0; i < StandInSoundFiles().size(); ++i) {
        const std::string& file = StandInSoundFiles()[i];
        SCOPED_TRACE(file);
        const std::string bytes = ReadText(dir + "/" + file);
        ASSERT_GE(bytes.size(), 44u);
        auto u32 = [&bytes](std::size_t at) {
            std::uint32_t v = 0;
            for (int k = 3; k >= 0; --k) {
                v = v << 8 | static_cast<std::uint8_t>(bytes[at + k]);
            }
            return v;
        };
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(4), bytes.size() - 8);
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(24), static_cast<std::uint32_t>(kStandInRate));
        EXPECT_EQ(bytes.substr(36, 4), "data");
        const Sound& s = AllSounds()[i];
        ASSERT_EQ(u32(40), s.samples.size() * 2);
        std::vector<std::int16_t> back(s.samples.size());
        for (std::size_t k = 0; k < back.size(); ++k) {
            back[k] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[44 + 2 * k]) |
                                                static_cast<std::uint8_t>(bytes[45 + 2 * k]) << 8);
        }
        EXPECT_EQ(back, s.samples);
    }
    EXPECT_FALSE(ExportStandInSounds(dir + "/no/such/folder", error));
    EXPECT_NE(error.find("no/such/folder/Attack_Archer.wav"), std::string::npos) << error;
}
