// Draws recorded frames with the native players' raster, text drawer,
// stand-in painters and picture choice, for the browser's picture to be held
// against, byte for byte: the frames the page drew, as its trace recorded
// their host calls.
//
//   ravelmoor_scene_render SCENE OUT_DIR FONT BOLD_FONT STRINGS [MEDIA_DIR]
//
// SCENE is JSON: "textures", the LoadTexture calls in their order (trace
// objects, each with the id the page's host gave it), "frames", a list of
// frames each a list of calls (DrawSprite, SetClip, DrawText; anything else
// is not drawn), and "shots", the frames (from 1) whose picture is wanted.
// The raster starts as a new game's does. OUT_DIR gets shot-N.rgba for each,
// the 800 × 600 picture as R, G, B, A bytes, rows top to bottom. The art is
// chosen from MEDIA_DIR as the players choose it (none: the stand-ins).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "json.h"
#include "media/images.h"
#include "media/media.h"
#include "media/text.h"
#include "media/text_file.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"

namespace {
int Fail(const std::string& why) {
    std::fprintf(stderr, "ravelmoor_scene_render: %s\n", why.c_str());
    return 1;
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float F(const Json& j) {
    return static_cast<float>(j.number);
}
int I(const Json& j) {
    return static_cast<int>(j.number);
}
std::uint32_t U(const Json& j) {
    return static_cast<std::uint32_t>(j.number);
}

bool WriteRgba(const Raster& raster, const std::string& path) {
    std::vector<std::uint8_t> rgba(Raster::kPixels * 4);
    const std::uint32_t* p = raster.pixels();
    for (std::size_t i = 0; i < Raster::kPixels; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(p[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p[i]);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p[i] >> 24);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rgba.data()), static_cast<std::streamsize>(rgba.size()));
    return static_cast<bool>(out.flush());
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        return Fail("usage: ravelmoor_scene_render SCENE OUT_DIR FONT BOLD_FONT STRINGS [MEDIA_DIR]");
    }
    const std::string out = argv[2];
    std::string text, error;
    Json scene;
    if (!ReadTextFile(argv[1], std::size_t{64} << 20, text, error) || !ParseJson(text, scene, error)) {
        return Fail(std::string(argv[1]) + ": " + error);
    }
    StringTable strings;
    if (!ReadTextFile(argv[5], kMostTextFileBytes, text, error)) {
        return Fail(error);
    }
    strings.parse(text);
    TextDrawer words(strings);
    if (!words.open(Bytes(argv[3]), Bytes(argv[4]), error)) {
        return Fail(error);
    }
    MediaFolder media;
    if (argc == 7 && !media.open(argv[6], error)) {
        return Fail(error);
    }

    Raster raster;
    ArtBudget budget;
    for (const Json& t : scene["textures"].items) {
        const GridRequest request{F(t["frame_w"]), F(t["frame_h"]), F(t["origin_x"]), F(t["origin_y"]), F(t["left"]),
                                  F(t["top"]),     F(t["right"]),   F(t["bottom"]),   I(t["columns"]),  I(t["rows"])};
        const Art art = LoadArt(media, t["path"].text, request, &budget);
        raster.setTexture(I(t["id"]), art.image, request);
    }
    std::set<int> shots;
    for (const Json& n : scene["shots"].items) {
        shots.insert(I(n));
    }
    int number = 0;
    for (const Json& frame : scene["frames"].items) {
        raster.beginFrame();
        for (const Json& c : frame.items) {
            const std::string& op = c["op"].text;
            if (op == "DrawSprite") {
                raster.drawSprite(I(c["texture"]), F(c["x"]), F(c["y"]), I(c["frame"]), F(c["angle"]), U(c["colour"]),
                                  F(c["sx"]), F(c["sy"]), F(c["u0"]), F(c["v0"]), F(c["u1"]), F(c["v1"]));
            } else if (op == "SetClip") {
                raster.setClip(I(c["left"]), I(c["top"]), I(c["right"]), I(c["bottom"]));
            } else if (op == "DrawText") {
                words.draw(raster, c["key"].text, F(c["x"]), F(c["y"]), F(c["w"]), F(c["h"]), I(c["format"]),
                           U(c["colour"]));
            }
        }
        words.endFrame();
        if (shots.count(++number) > 0 && !WriteRgba(raster, out + "/shot-" + std::to_string(number) + ".rgba")) {
            return Fail("cannot write " + out + "/shot-" + std::to_string(number) + ".rgba");
        }
    }
    return 0;
}
