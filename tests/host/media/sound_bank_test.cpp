// The sound bank every player finds and decodes its sounds in: each kind of
// WAV gives the very samples the frontend core always mixed (the values
// below are what it heard through its old decoder), hostile and unusable
// headers are refused with a reason or play what they truly hold, MP3s
// decode at the mix's rate, and a sound path finds its file, the file under
// its other extension, or its stand-in, with one report for a file that
// cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "media/media.h"
#include "media/sound_bank.h"
#include "standin/stand_in_sound.h"
#include "support.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

// Writes the low `size` bytes of v, lowest first, and drops the rest: 0xFFFE in 2 bytes is FE FF.
// The size may be 4 at most, the width of v.
void Put(Bytes& b, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The tests fill this by position, as in {3, 2, 48000, 32} for stereo float, so the order of the
// fields must stay. Format 1 is whole-number PCM, 3 is float and 6 is A-law; {} is playable 16-bit
// mono.
struct WavShape {
    std::uint32_t format = 1, channels = 1, rate = 48000, bits = 16;
    bool extensible = false;
};

// A format chunk of that shape; an extensible one names the format in its GUID.
Bytes FormatChunk(const WavShape& s) {
    Bytes f;
    PutTag(f, "fmt ");
    // The chunk's length leaves out its own 8 bytes of tag and length. The plain fields take 16;
    // an extensible chunk adds a 2-byte count and the 22 bytes it counts, which makes 40.
    Put(f, s.extensible ? 40 : 16, 4);
    Put(f, s.extensible ? 0xFFFE : s.format, 2);
    Put(f, s.channels, 2);
    Put(f, s.rate, 4);
    Put(f, s.rate * s.channels * s.bits / 8, 4);
    Put(f, s.channels * s.bits / 8, 2);
    Put(f, s.bits, 2);
    // The 22 bytes are the valid bits (2), the speaker mask (4) and the GUID (16). The GUID begins
    // with the real format number, which the main format field no longer gives, and ends with the
    // 14 fixed bytes below.
    if (s.extensible) {
        Put(f, 22, 2);
        Put(f, s.bits, 2);
        Put(f, 3, 4);
        Put(f, s.format, 2);
        for (const std::uint8_t g :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
            f.push_back(g);
        }
    }
    return f;
}

// Chunks are joined just as they come, with no padding added. A chunk of odd length must bring its
// own pad byte, as the LIST chunk of 3 bytes in the tests does.
Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    Put(b, 0, 4); // often wrong in the wild: never read
    PutTag(b, "WAVE");
    for (const Bytes& c : chunks) {
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// The declared length is separate from the samples so that a test can claim more than it holds, as
// the one with 4 bytes and a length of 1000000 does.
Bytes DataChunk(const Bytes& samples, std::uint32_t declared) {
    Bytes d;
    PutTag(d, "data");
    Put(d, declared, 4);
    d.insert(d.end(), samples.begin(), samples.end());
    return d;
}

Bytes Wav(const WavShape& s, const Bytes& samples) {
    return Riff({FormatChunk(s), DataChunk(samples, static_cast<std::uint32_t>(samples.size()))});
}

// Copies the bits of a value and does not convert it, so a float keeps its own pattern. A width
// below the type's size drops the top bytes, which makes 24-bit samples out of 32-bit numbers: -1
// in 3 bytes is FF FF FF and 8388607 is FF FF 7F. T may be 4 bytes at most.
template <typename T> Bytes Le(std::initializer_list<T> values, int width = sizeof(T)) {
    Bytes b;
    for (const T v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof v);
        Put(b, bits, width);
    }
    return b;
}

// Googletest holds one stderr capture at a time, so f must not call this again or capture stderr
// itself.
std::string Stderr(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}
} // namespace

// [SECTION] WAV ---------------------------------------------------------------------------------
TEST(SoundDecode, EachKindOfWavGivesTheSamplesTheCoreAlwaysMixed) {
    using S = std::vector<std::int16_t>;
    // The samples expected are stereo at 48000 Hz, so a mono value appears twice. Each is the
    // input as a fraction of full scale, times 32767, rounded: in 8 bits 128 is silence, and 200
    // gives 72 / 128 × 32767 = 18431.4, so 18431. In 16 bits 32767 therefore comes out as 32766
    // and -32768 as -32767. Floats past full scale are clamped, and one that is not a number
    // becomes 0.
    struct Case {
        const char* what;
        Bytes file;
        S samples;
    } const cases[] = {
        {"8-bit unsigned mono", Wav({1, 1, 48000, 8}, {0, 1, 127, 128, 129, 200, 255}),
         S{-32767, -32767, -32511, -32511, -256, -256, 0, 0, 256, 256, 18431, 18431, 32511, 32511}},
        {"16-bit stereo", Wav({1, 2, 48000, 16}, Le<std::int16_t>({0, 1, -1, 12345, 32767, -32768, -20000, 16384})),
         S{0, 1, -1, 12345, 32766, -32767, -19999, 16384}},
        {"24-bit mono", Wav({1, 1, 48000, 24}, Le<std::int32_t>({0, 1, -1, 255, 256, 8388607, -8388608, 4000000}, 3)),
         S{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 32767, 32767, -32767, -32767, 15625, 15625}},
        {"32-bit mono",
         Wav({1, 1, 48000, 32},
             Le<std::int32_t>({0, 65535, 65536, -65537, 2147483647, -2147483647 - 1, 1000000000, -7})),
         S{0, 0, 1, 1, 1, 1, -1, -1, 32767, 32767, -32767, -32767, 15258, 15258, 0, 0}},
        {"32-bit float stereo, past full scale and not a number",
         Wav({3, 2, 48000, 32}, Le<float>({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, std::nanf("")})),
         S{0, 16384, -16384, 32767, -32767, 32767, -32767, 0}},
        {"extensible 16-bit stereo", Wav({1, 2, 48000, 16, true}, Le<std::int16_t>({100, -100, 32767, -32768})),
         S{100, -100, 32766, -32767}},
        {"four channels: the first two heard", Wav({1, 4, 48000, 16}, Le<std::int16_t>({1, 2, 3, 4, 5, 6, 7, 8})),
         S{1, 2, 5, 6}},
        {"an odd byte of data past the last frame", Wav({1, 1, 48000, 16}, {0x10, 0x00, 0x7F}), S{16, 16}},
        {"data past the end of the file: what is there plays",
         Riff({FormatChunk({1, 1, 48000, 16}), DataChunk(Le<std::int16_t>({7, 8}), 1000000)}), S{7, 7, 8, 8}},
        {"other chunks, of odd length, before and between",
         Riff({{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0},
               FormatChunk({1, 1, 48000, 16}),
               {'f', 'a', 'c', 't', 4, 0, 0, 0, 1, 0, 0, 0},
               DataChunk(Le<std::int16_t>({9}), 2)}),
         S{9, 9}},
        {"no frames", Wav({1, 2, 48000, 16}, {}), S{}},
    };
    for (const Case& c : cases) {
        PcmSound out;
        std::string error;
        ASSERT_TRUE(DecodeSound(c.file, out, error)) << c.what << ": " << error;
        EXPECT_EQ(out.samples, c.samples) << c.what;
    }
}

TEST(SoundDecode, HeadersThatCannotBePlayedAreRefusedWithAReason) {
    const Bytes frames = Le<std::int16_t>({1, 2, 3, 4});
    Bytes shortFormat = FormatChunk({1, 1, 48000, 16});
    // Keeps the 8 bytes of tag and length and 10 of the 16 bytes of fields, while the length still
    // says 16.
    shortFormat.resize(8 + 10);
    // Declares 4294967295 bytes, where adding the length to a 32-bit offset would wrap round. The
    // format chunk put after it counts as part of it, hence the reason "no format chunk".
    Bytes hugeChunk = {'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF};
    Bytes foreignGuid = FormatChunk({1, 2, 48000, 16, true});
    // Only the last byte of the GUID changes, and the format number at its start still says 1. A
    // decoder that read the number alone would accept this file.
    foreignGuid.back() ^= 1;
    // Several cases sit right at a limit. 999 Hz is refused for its rate, while the last case, at
    // 1000 Hz, gets as far as its length: 600002 bytes of 8-bit mono are 600.002 seconds, just
    // over ten minutes.
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    } const cases[] = {
        {"empty", {}, "neither a WAV nor an MP3"},
        {"a RIFF header alone", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no format chunk"},
        {"an AVI", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "neither a WAV nor an MP3"},
        {"a format chunk cut short", Riff({shortFormat}), "cut short"},
        {"a chunk longer than the file before the format", Riff({hugeChunk, FormatChunk({}), DataChunk(frames, 8)}),
         "no format chunk"},
        {"no data chunk", Riff({FormatChunk({})}), "no data chunk"},
        {"no channels", Wav({1, 0, 48000, 16}, frames), "unusable channels or rate (0, 48000 Hz)"},
        {"nine channels", Wav({1, 9, 48000, 16}, frames), "unusable channels"},
        {"0 Hz", Wav({1, 1, 0, 16}, frames), "unusable channels or rate (1, 0 Hz)"},
        {"999 Hz", Wav({1, 1, 999, 16}, frames), "unusable"},
        {"384,001 Hz", Wav({1, 1, 384001, 16}, frames), "unusable"},
        {"64-bit float", Wav({3, 1, 48000, 64}, Bytes(16, 0)), "format 3 and 64 bits"},
        {"A-law", Wav({6, 1, 48000, 8}, frames), "format 6"},
        {"0-bit PCM", Wav({1, 1, 48000, 0}, frames), "format 1 and 0 bits"},
        {"40-bit PCM", Wav({1, 1, 48000, 40}, Bytes(10, 0)), "40 bits"},
        {"an extensible format of another GUID", Riff({foreignGuid, DataChunk(frames, 8)}), "names no known format"},
        {"longer than ten minutes", Wav({1, 1, 1000, 8}, Bytes(600 * 1000 + 2, 128)), "longer than 10 minutes"},
    };
    for (const Case& c : cases) {
        PcmSound out;
        std::string error;
        EXPECT_FALSE(DecodeSound(c.file, out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // A refusal must leave no half-decoded samples behind for a caller to play.
        EXPECT_TRUE(out.samples.empty()) << c.what;
    }
}

// 22050 samples at 22050 Hz are one second, so 48000 frames at the mix's rate, give or take 2 for
// the ends. The tone turns 0.05 radians a sample, about 175 Hz, low enough that the conversion
// should keep its peak near 8000.
TEST(SoundDecode, OtherRatesAreConvertedToTheMixRate) {
    std::vector<std::int16_t> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
    }
    PcmSound fromFile, fromSamples;
    std::string error;
    ASSERT_TRUE(DecodeSound(WavFile(tone, 22050, 1), fromFile, error)) << error;
    ASSERT_TRUE(ConvertSamples(tone, 22050, 1, fromSamples, error)) << error;
    EXPECT_NEAR(static_cast<double>(fromFile.frames()), 48000.0, 2.0) << "one second";
    EXPECT_EQ(fromFile.samples, fromSamples.samples) << "a file and its samples convert alike";
    const auto loudest = *std::max_element(fromFile.samples.begin(), fromFile.samples.end());
    EXPECT_NEAR(loudest, 8000, 200);
}

// [SECTION] MP3 ---------------------------------------------------------------------------------
TEST(SoundDecode, Mp3sDecodeQuietlyAtTheMixRateAndJunkIsRefused) {
    if (!HaveTool("sox")) {
        GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string dir = FreshFolder("sound-mp3");
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quote(dir) +
                             " && sox -n -r 44100 -c 2 stereo.mp3 synth 1 sine 440 && "
                             "sox -n -r 48000 -c 1 mono.mp3 synth 0.5 sine 660",
                         &out),
              0)
        << out;
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), {});
    };
    for (const auto& [file, seconds] : {std::pair<std::string, double>{"stereo.mp3", 1.0}, {"mono.mp3", 0.5}}) {
        PcmSound sound;
        std::string error;
        ASSERT_TRUE(DecodeSound(read(dir + "/" + file), sound, error)) << file << ": " << error;
        // The tolerance is wide because MP3 works in whole frames and pads a sound with a little
        // silence. The loudness check below tells a decoded tone from silence of the right length.
        EXPECT_NEAR(static_cast<double>(sound.frames()) / kMixRate, seconds, 0.1) << file;
        EXPECT_GT(*std::max_element(sound.samples.begin(), sound.samples.end()), 8000) << file;
    }
    // Junk in the middle of the stream: the decoder plays what it can, and
    // says nothing of it.
    const Bytes tune = read(dir + "/stereo.mp3");
    // The junk is put between two parts of the tune and replaces none of it, so the decoder has to
    // find the next frame by itself. Its bytes are remainders of 251, at most 250, so 0xFF, the
    // first byte of an MPEG sync word, never occurs in it.
    Bytes damaged(tune.begin(), tune.begin() + 3000);
    for (std::size_t i = 0; i < 4000; ++i) {
        damaged.push_back(static_cast<std::uint8_t>((i * 7919) % 251));
    }
    damaged.insert(damaged.end(), tune.begin() + 3000, tune.end());
    PcmSound partial;
    std::string error;
    EXPECT_EQ(Stderr([&] { EXPECT_TRUE(DecodeSound(damaged, partial, error)) << error; }), "");
    EXPECT_GT(partial.frames(), 0u);
    // An MPEG sync word and then nothing of MPEG, and a stream cut after its tag.
    Bytes noise = {0xFF, 0xFB};
    for (std::size_t i = 0; i < 20000; ++i) {
        noise.push_back(static_cast<std::uint8_t>((i * 2654435761u) >> 13));
    }
    // A complete ID3 tag header that declares a length of 0, with no audio after it.
    const Bytes tagOnly = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    for (const Bytes& junk : {noise, tagOnly}) {
        PcmSound none;
        EXPECT_EQ(Stderr([&] { EXPECT_FALSE(DecodeSound(junk, none, error)); }), "");
        EXPECT_FALSE(error.empty());
    }
}

// [SECTION] The bank ----------------------------------------------------------------------------
TEST(SoundBankTest, APathFindsItsFileItsOtherExtensionOrItsStandInAndABadFileIsNamedOnce) {
    const std::string media = FreshFolder("sound-bank") + "/Media";
    std::filesystem::create_directories(media);
    const auto write = [&media](const std::string& name, const Bytes& bytes) {
        std::ofstream(media + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const Bytes click = Wav({1, 1, 48000, 16}, Le<std::int16_t>({1000, -1000, 2000}));
    write("Click.wav", click);
    write("Game_Over.wav", Wav({1, 2, 48000, 16}, Le<std::int16_t>({5, 6})));
    write("Die_Bat.wav", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    write("Impact_Stalactite.wav", click);
    // Grows the file with zero bytes to one past the bound. It still starts with the valid WAV of
    // Click.wav, so its size is the only reason to refuse it.
    std::filesystem::resize_file(media + "/Impact_Stalactite.wav", kMostSoundFileBytes + 1); // past the bound
    MediaFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(media, error)) << error;
    // Declared before the bank, because the bank's report function holds it by reference and must
    // not outlive it.
    std::vector<std::string> said;
    SoundBank bank(folder,
                   [&said](const std::string& path, const std::string& why) { said.push_back(path + ": " + why); });

    std::vector<std::int16_t> samples;
    int rate = 0, channels = 0;
    ASSERT_TRUE(StandInSound("Media\\Heart_Gain.wav", samples, rate, channels));
    PcmSound heartGain;
    ASSERT_TRUE(ConvertSamples(samples, rate, channels, heartGain, error));
    struct Case {
        const char* path;
        std::vector<std::int16_t> samples; // empty: its stand-in
        bool none = false;
    } const cases[] = {
        {"Media\\Click.wav", {1000, 1000, -1000, -1000, 2000, 2000}},
        {"MEDIA/click.WAV", {1000, 1000, -1000, -1000, 2000, 2000}},
        {"Media/Game_Over.mp3", {5, 6}},      // the same name as WAV
        {"Media\\Heart_Gain.wav", {}},        // not there: its stand-in
        {"Media\\Die_Bat.wav", {}},           // not a sound: its stand-in, and a report
        {"Media\\Impact_Stalactite.wav", {}}, // past the bound: the same
        {"Media\\Nowhere.wav", {}, true},
    };
    // The order of the cases matters: the reports are compared by position below, in the order in
    // which the bad paths are first asked for here.
    for (const Case& c : cases) {
        const PcmSound* sound = bank.get(c.path);
        if (c.none) {
            EXPECT_EQ(sound, nullptr) << c.path;
        } else if (!c.samples.empty()) {
            ASSERT_NE(sound, nullptr) << c.path;
            EXPECT_EQ(sound->samples, c.samples) << c.path;
        } else {
            ASSERT_NE(sound, nullptr) << c.path;
            EXPECT_FALSE(sound->samples.empty()) << c.path;
        }
    }
    EXPECT_EQ(bank.get("Media\\Heart_Gain.wav")->samples, heartGain.samples);
    // Compares the pointers, not the samples: both spellings must lead to one stored sound.
    EXPECT_EQ(bank.get("media/click.wav"), bank.get("Media\\Click.wav")) << "decoded once, by its key";
    bank.get("Media\\Die_Bat.wav");
    ASSERT_EQ(said.size(), 3u) << "one line for each file that cannot be used";
    EXPECT_EQ(said[0], "Media\\Die_Bat.wav: cannot decode: neither a WAV nor an MP3 file; playing its stand-in");
    EXPECT_EQ(said[1], "Media\\Impact_Stalactite.wav: " + media +
                           "/Impact_Stalactite.wav: larger than 64 MB; playing its stand-in");
    EXPECT_EQ(said[2], "Media\\Nowhere.wav: no such sound in the media folder");

    const std::vector<std::string> standIns = bank.standInNames();
    EXPECT_EQ(standIns.size(), StandInSoundsAsked().size() - 4)
        << "Click, Game_Over, Die_Bat and Impact_Stalactite are there";
    EXPECT_EQ(std::count(standIns.begin(), standIns.end(), "Game_Over.mp3"), 0);
}
