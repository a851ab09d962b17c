// The core tests' shared fixture.
#include "core_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/images.h"
#include "standin/stand_in_sound.h"
#include "support.h"
#include "test_zip.h"

// Sets up frontend runs and gathers what they are compared with: pictures and samples from a
// frontend, screenshots from a separate player process, and a pack built on disk. Here `options`
// are written after the defaults, so a seed of "11" replaces "7". The helpers that run the player
// or handle images report trouble through EXPECT and carry on, so a failed step still returns a
// value.
std::unique_ptr<TestFrontend> Frontend(const std::map<std::string, std::string>& options, bool offerLog) {
    auto f = std::make_unique<TestFrontend>(RAVELMOOR_CORE_PATH, offerLog);
    f->options = {{"ravelmoor_seed", "7"}, {"ravelmoor_controls_hint", "off"}};
    for (const auto& [k, v] : options) {
        f->options[k] = v;
    }
    return f;
}

namespace {
// The headless player's pictures, as 0xRRGGBB.
std::vector<std::uint32_t> ReadShot(const std::string& path) {
    RgbaImage image;
    std::string error;
    EXPECT_TRUE(ReadPicture(path, image, error)) << error;
    return RgbWords(image);
}
} // namespace

// `arguments` goes into the command unquoted, so callers quote the paths in it themselves. Frame
// 240 is written to, and read back from, 240.png in `folder`.
std::map<long, std::vector<std::uint32_t>> HeadlessShots(const std::string& arguments, const std::vector<long>& frames,
                                                         const std::string& folder) {
    std::string command = PlayerCommand() + " --headless " + arguments;
    for (const long f : frames) {
        command += " --screenshot " + std::to_string(f) + ":" + Quote(folder + "/" + std::to_string(f) + ".png");
    }
    std::string output;
    EXPECT_EQ(RunCommand(command, &output), 0) << output;
    std::map<long, std::vector<std::uint32_t>> shots;
    for (const long f : frames) {
        shots[f] = ReadShot(folder + "/" + std::to_string(f) + ".png");
    }
    return shots;
}

Played Play(TestFrontend& f, int frames) {
    Played p;
    for (int i = 0; i < frames; ++i) {
        f.run(1);
        // Counting from zero, i = 9, 19 and 29 are the tenth, twentieth and thirtieth frames, so
        // 60 frames give 6 pictures and 60 blocks of samples.
        if (i % 10 == 9) {
            p.pictures.push_back(f.picture());
        }
        p.samples.push_back(f.samples());
    }
    return p;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes as the statement ends, so the file can be read back straight
    // after.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Pack MakePack() {
    const std::string root = FreshFolder("core-pack");
    Pack p{root + "/Media", root + "/pack.zip", {}, {}};
    std::filesystem::create_directories(p.folder);
    std::string output;
    EXPECT_EQ(RunCommand(PlayerCommand() + " --export-art " + Quote(root + "/art"), &output), 0) << output;
    RgbaImage heart;
    std::string error;
    EXPECT_TRUE(ReadPicture(root + "/art/Heart.png", heart, error)) << error;
    // Four bytes a pixel: the first three are inverted, 200 becoming 55, and the fourth, alpha, is
    // kept.
    for (std::size_t i = 0; i < heart.pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            heart.pixels[i + c] = static_cast<std::uint8_t>(255 - heart.pixels[i + c]);
        }
    }
    EXPECT_TRUE(WritePng(heart, p.folder + "/Heart.png", error)) << error;
    std::vector<std::int16_t> tune(22050);
    for (std::size_t i = 0; i < tune.size(); ++i) {
        // The sign flips every 50 samples, a square wave of 100 samples a cycle, or 220.5 Hz at
        // 22050.
        tune[i] = (i / 50) % 2 == 0 ? 6000 : -6000;
    }
    const std::vector<std::uint8_t> wav = WavFile(tune, 22050, 1);
    p.tune.assign(wav.begin(), wav.end());
    WriteBytes(p.folder + "/Music_01.wav", p.tune);
    // Read back from disk, so the zip packs the very bytes the folder holds.
    p.heart = ReadBytes(p.folder + "/Heart.png");
    WriteBytes(p.zip, ZipBytes({{"media/HEART.png", p.heart}, {"media/music_01.WAV", p.tune, false}}));
    return p;
}
