// What the core's tests share: a frontend with the tests' options, the
// headless player's screenshots to hold the core's pictures against, a run's
// pictures and samples, and an art and sound pack as a folder and a zip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support.h"
#include "test_frontend.h"

constexpr int kWidth = 800, kHeight = 600;

// A frontend with seed 7 and no controls hint, and `options` over them.
std::unique_ptr<TestFrontend> Frontend(const std::map<std::string, std::string>& options = {}, bool offerLog = true);

// Runs the headless player with `arguments` and screenshots at `frames`, as 0xRRGGBB.
std::map<long, std::vector<std::uint32_t>> HeadlessShots(const std::string& arguments, const std::vector<long>& frames,
                                                         const std::string& folder);

// The pictures of every tenth frame and the samples of every frame.
struct Played {
    std::vector<std::vector<std::uint32_t>> pictures;
    std::vector<std::vector<std::int16_t>> samples;
};
Played Play(TestFrontend& f, int frames);

// An art and sound pack: the stand-in heart with its colours turned over
// ("Heart.png"), and a music of our own ("Music_01.wav"); as a media folder,
// as a zip of it (its names in other letter cases, under "media/"), and as
// the two files' bytes.
struct Pack {
    std::string folder, zip;
    std::string heart, tune;
};
Pack MakePack();

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
