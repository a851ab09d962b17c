// Draws the fixed scene of host_scene.json with the native player's raster
// and text drawer, for the browser's host to be held against: writes the
// scene's textures (made here from a formula) and the native picture.
//
//   ravelmoor_scene_render SCENE OUT_DIR FONT BOLD_FONT
//
// OUT_DIR gets one PNG per texture, named as the scene names it, and
// native-1.png, native-2.png and so on, the 800 × 600 screen after each of
// the scene's frames.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json.h"
#include "media/images.h"
#include "media/text.h"
#include "media/text_file.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"

namespace {
int Fail(const std::string& why) {
    std::fprintf(stderr, "ravelmoor_scene_render: %s\n", why.c_str());
    return 1;
}

// The texels of the scene's textures: four frames of their own colours on
// the sheet, each opaque on its left, half transparent in the middle and
// transparent on the right, with a light diagonal; the whole picture red,
// opaque on its left, half transparent bottom right, transparent top right.
RgbaImage Texels(int index, int width, int height) {
    RgbaImage img(width, height);
    static const std::uint8_t kColours[4][3] = {{230, 40, 40}, {40, 200, 60}, {50, 80, 220}, {240, 200, 40}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = img.at(x, y);
            if (index == 0) {
                const int f = (y / 16) * 2 + x / 16, lx = x % 16, ly = y % 16;
                const bool diagonal = lx == ly;
                for (int c = 0; c < 3; ++c) {
                    p[c] = diagonal ? 250 : kColours[f][c];
                }
                p[3] = lx < 8 ? 255 : (lx < 12 ? 128 : 0);
                if (diagonal) {
                    p[3] = 255;
                }
            } else {
                p[0] = 200, p[1] = 30, p[2] = 30;
                p[3] = x < width / 2 ? 255 : (y >= height / 2 ? 128 : 0);
            }
        }
    }
    return img;
}

std::uint32_t Colour(const Json& j) {
    return static_cast<std::uint32_t>(std::strtoul(j.text.c_str(), nullptr, 16));
}
float F(const Json& j) {
    return static_cast<float>(j.number);
}
int I(const Json& j) {
    return static_cast<int>(j.number);
}

std::vector<std::uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return Fail("usage: ravelmoor_scene_render SCENE OUT_DIR FONT BOLD_FONT");
    }
    const std::string out = argv[2];
    std::string text, error;
    if (!ReadTextFile(argv[1], std::size_t{1} << 20, text, error)) {
        return Fail(error);
    }
    Json scene;
    if (!ParseJson(text, scene, error)) {
        return Fail(std::string(argv[1]) + ": " + error);
    }
    Raster raster;
    std::string source;
    for (const Json& line : scene["strings"].items) {
        source += line.text + "\n";
    }
    StringTable strings;
    strings.parse(source);
    TextDrawer words(strings);
    if (!words.open(FileBytes(argv[3]), FileBytes(argv[4]), error)) {
        return Fail(error);
    }
    int id = 0;
    for (const Json& t : scene["textures"].items) {
        const RgbaImage img = Texels(id, I(t["width"]), I(t["height"]));
        const Json& g = t["grid"];
        const GridRequest request{F(g[0]), F(g[1]), F(g[2]), F(g[3]), F(g[4]),
                                  F(g[5]), F(g[6]), F(g[7]), I(g[8]), I(g[9])};
        ++id;
        if (!WritePng(img, out + "/" + t["name"].text, error) || !raster.setTexture(id, img, request)) {
            return Fail(t["name"].text + ": " + error);
        }
    }
    int status = 0, shown = 0;
    for (const Json& frame : scene["frames"].items) {
        raster.beginFrame();
        for (const Json& c : frame.items) {
            const std::string& op = c[0].text;
            if (op == "clip") {
                raster.setClip(I(c[1]), I(c[2]), I(c[3]), I(c[4]));
            } else if (op == "sprite") {
                raster.drawSprite(I(c[1]), F(c[2]), F(c[3]), I(c[4]), 0, Colour(c[5]), F(c[6]), F(c[7]), 0, 0, 1, 1);
            } else if (op == "text") {
                words.draw(raster, c[1].text, F(c[2]), F(c[3]), F(c[4]), F(c[5]), I(c[6]), Colour(c[7]));
            }
        }
        words.endFrame();
        if (!WritePicturePng(raster.pixels(), kScreenWidth, kScreenHeight,
                             out + "/native-" + std::to_string(++shown) + ".png", error)) {
            status = Fail(error);
        }
    }
    return status;
}
