// Stand-in scenery: every layer gets its own colours and a feature that
// repeats once a tile, so the depth of the rows shows as the hero walks.
// Layers that lie over others leave their sky or openings transparent.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "standin/stand_in_art.h"
#include "standin/stand_in_parts.h"

namespace {
constexpr float kPi = 3.14159265f;
using Painter = std::function<void(Canvas&)>;

void Sky(Canvas& c) { // KV_Background03: far sky with clouds
    const int h = c.height();
    for (int y = 0; y < h; ++y) {
        // Each row is one flat strip of the gradient. The cast matters: y / h in whole numbers
        // would be 0 for every row and the sky would be a single colour.
        c.rect(0, y, c.width(), 1, Mix(Hex(0x6FA8E8), Hex(0xD8ECFF), static_cast<float>(y) / h));
    }
    c.ellipse(c.width() * 0.3f, h * 0.25f, 34, 11, Hex(0xFFFFFF));
    c.ellipse(c.width() * 0.3f + 20, h * 0.2f, 20, 10, Hex(0xFFFFFF));
    c.ellipse(c.width() * 0.75f, h * 0.55f, 22, 7, Hex(0xF4F8FF));
}

void Waves(Canvas& c) { // KV_Background02: a band of sea, tiled every 64 px
    const int w = c.width(), h = c.height();
    for (int x = 0; x < w; ++x) {
        // The crest swings between rows 4 and 16: x = 16 gives 10 + 6 = 16, x = 48 gives 10 - 6 =
        // 4. The wave closes after 64 px, so the tile joins without a step when its width is a
        // multiple of 64.
        const float crest = 10 + 6 * std::sin(x * 2 * kPi / 64.0f);
        for (int y = static_cast<int>(crest); y < h * 0.55f; ++y) {
            c.pixel(x, y, Mix(Hex(0x2F6FBF), Hex(0x163E7A), (y - crest) / (h * 0.55f)));
        }
        // The foam has to follow the water. It covers the column's first three rows, including the
        // top one, where cutting crest to a whole number can leave y a little above it and the mix
        // share below zero.
        c.rect(x, static_cast<int>(crest), 1, 3, Hex(0xE8F4FF));
    }
}

void ShipWall(Canvas& c) { // KV_Background_Internal_Ship: planks with a porthole
    const int w = c.width(), h = c.height();
    c.fill(Hex(0x6B4423));
    for (int y = 0; y < h; y += 24) {
        c.rect(0, y, w, 2, Hex(0x3E2612));
    }
    // The two edge posts differ in width because they meet when the tile repeats: 8 px on the
    // right and 22 px on the left read as one 30 px post.
    c.rect(0, 0, 22, h, Hex(0x4A2E16));
    c.rect(w - 8, 0, 8, h, Hex(0x4A2E16));
    // The order makes the ring: the 62 px disc goes down first and the 52 px hole is cut out of
    // it, which leaves 10 px of rim. The hole has to come after the planks too, or they would
    // close it.
    c.circle(w * 0.55f, 175, 62, Hex(0xC89A3A));
    c.circle(w * 0.55f, 175, 52, Hex(0, 0)); // looking out to sea
    c.rect(static_cast<int>(w * 0.2f), 300, 24, 40, Hex(0xE8B040));
    c.rect(static_cast<int>(w * 0.2f) + 6, 306, 12, 28, Hex(0xFFF0A0));
}

void ShipFloor(Canvas& c) { // KV_Foreground_Internal_Ship
    const int w = c.width(), h = c.height();
    c.rect(0, 0, w, h, Hex(0xA8743A));
    c.rect(0, 0, w, 6, Hex(0x5A3A1C));
    for (int x = 0; x < w; x += 64) {
        c.rect(x, 6, 3, h, Hex(0x6B4423));
        c.circle(x + 32.0f, 20, 3, Hex(0x3A2A1A));
    }
}

void Island(Canvas& c) { // KV_Island01, a single picture
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.ellipse(w * 0.5f, h * 0.85f, w * 0.45f, h * 0.18f, Hex(0xE8CF8A));
    c.line(w * 0.5f, h * 0.8f, w * 0.58f, h * 0.3f, 6, Hex(0x7A4E22));
    for (int k = 0; k < 5; ++k) {
        // The five fronds fan out from 0.9 pi to 2.1 pi. Since y grows downward, k = 2 (1.5 pi)
        // points straight up by 18 px, while k = 0 and k = 4 end about 5.6 px below the top of the
        // trunk and so droop.
        const float a = kPi * (0.9f + k * 0.3f);
        c.line(w * 0.58f, h * 0.3f, w * 0.58f + std::cos(a) * 30, h * 0.3f + std::sin(a) * 18, 5, Hex(0x2E8B3A));
    }
}

void Hills(Canvas& c) { // KV_Background01: green hills of the island
    const int w = c.width(), h = c.height();
    for (int x = 0; x < w; ++x) {
        // One long wave and one three times as fast both come back to their start at x = w, so the
        // ridge meets itself when tiled. At a quarter of the width they give 40 + 22 - 8 = 54.
        // Whole cycles across w must be kept if the numbers change.
        const float top = 40 + 22 * std::sin(x * 2 * kPi / w) + 8 * std::sin(x * 6 * kPi / w);
        for (int y = static_cast<int>(top); y < h; ++y) {
            c.pixel(x, y, Mix(Hex(0x58B048), Hex(0x2F6E2A), (y - top) / h));
        }
    }
    c.rect(w / 3, 70, 6, 40, Hex(0x6B4A2A));
    c.circle(w / 3.0f + 3, 64, 14, Hex(0x1F7A2F));
}

void Bushes(Canvas& c) { // KV_Foreground01
    const int w = c.width(), h = c.height();
    c.rect(0, 30, w, h - 30, Hex(0x1E5A22));
    for (int x = 0; x < w; x += 32) {
        // Circles 36 px wide stand 32 px apart, so neighbours overlap and hide the flat top of the
        // rectangle at row 30.
        c.circle(x + 16.0f, 32, 18, Hex(0x2E7A2E));
        c.line(x + 6.0f, 30, x + 2.0f, 8, 2, Hex(0x3EA23A));
        c.line(x + 24.0f, 30, x + 28.0f, 10, 2, Hex(0x3EA23A));
    }
    c.circle(w * 0.7f, 40, 5, Hex(0xF05A8A));
}

void Ship(Canvas& c) { // Ship01, a single picture on the beach level
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The hull is a trapezium made of two triangles that share the diagonal from its top left to
    // its bottom right corner; change those corners in both calls.
    c.triangle(w * 0.1f, h * 0.7f, w * 0.9f, h * 0.7f, w * 0.75f, h * 0.88f, Hex(0x5A3418));
    c.triangle(w * 0.1f, h * 0.7f, w * 0.25f, h * 0.88f, w * 0.75f, h * 0.88f, Hex(0x5A3418));
    c.rect(static_cast<int>(w * 0.48f), static_cast<int>(h * 0.12f), 6, static_cast<int>(h * 0.6f), Hex(0x3A2410));
    c.triangle(w * 0.5f, h * 0.15f, w * 0.5f, h * 0.6f, w * 0.82f, h * 0.55f, Hex(0xF2EEDC));
    c.triangle(w * 0.48f, h * 0.2f, w * 0.48f, h * 0.6f, w * 0.22f, h * 0.58f, Hex(0xE4DECA));
    c.rect(static_cast<int>(w * 0.5f), static_cast<int>(h * 0.1f), 22, 10, Hex(0x202020));
}

void Dunes(Canvas& c) { // KV_Background_Beach
    const int w = c.width(), h = c.height();
    for (int x = 0; x < w; ++x) {
        // The added 1.0 only shifts the wave sideways; it still makes one full cycle over the
        // width, so the tile edges meet. The top stays between rows 42 and 78.
        const float top = 60 + 18 * std::sin(x * 2 * kPi / w + 1.0f);
        for (int y = static_cast<int>(top); y < h; ++y) {
            c.pixel(x, y, Mix(Hex(0xF0D890), Hex(0xC8A860), (y - top) / h));
        }
    }
    c.rect(w / 2, 40, 3, 40, Hex(0x8A7A50));
    c.triangle(w / 2.0f + 3, 40, w / 2.0f + 3, 54, w / 2.0f + 22, 47, Hex(0xD03A2A));
}

void Sand(Canvas& c) { // KV_Foreground_Beach
    const int w = c.width(), h = c.height();
    c.rect(0, 0, w, h, Hex(0xE2C07A));
    c.rect(0, 0, w, 5, Hex(0xB89A5A));
    for (int x = 0; x < w; x += 64) {
        c.ellipse(x + 20.0f, 30, 7, 5, Hex(0xFFF4E4));
        c.circle(x + 48.0f, 60, 4, Hex(0x9A8A70));
    }
}

void CaveEntrance(Canvas& c) { // Skull_Cave_Entrance, a single picture
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.ellipse(w * 0.5f, h * 0.55f, w * 0.48f, h * 0.45f, Hex(0x8E8A80));
    // The rectangle starts at the ellipse's centre line, so the rock has a round top and straight
    // sides down to the ground.
    c.rect(0, static_cast<int>(h * 0.55f), static_cast<int>(w), static_cast<int>(h * 0.45f), Hex(0x8E8A80));
    c.ellipse(w * 0.3f, h * 0.4f, 28, 34, Hex(0x1A1414));
    c.ellipse(w * 0.7f, h * 0.4f, 28, 34, Hex(0x1A1414));
    c.triangle(w * 0.5f, h * 0.5f, w * 0.43f, h * 0.6f, w * 0.57f, h * 0.6f, Hex(0x1A1414));
    c.ellipse(w * 0.5f, h * 0.86f, w * 0.32f, h * 0.16f, Hex(0x0A0808)); // the way in
    c.text(static_cast<int>(w * 0.5f) - 28, static_cast<int>(h * 0.66f), "CAVE", 4, Hex(0x2A2420));
}

void CaveWall(Canvas& c) { // Background06
    const int w = c.width(), h = c.height();
    c.fill(Hex(0x3A2E44));
    for (int k = 0; k < 9; ++k) {
        // The remainders scatter the patches without a random source, so the wall looks the same
        // on each run. On a canvas 256 px wide, k = 3 lands at 291 % 256 = 35.
        c.ellipse(static_cast<float>((k * 97) % w), static_cast<float>((k * 173) % h), 26, 16, Hex(0x4A3C56));
    }
    c.triangle(w * 0.6f, h * 0.45f, w * 0.66f, h * 0.3f, w * 0.72f, h * 0.45f, Hex(0x5AE0D0)); // a crystal
}

void CaveEnd(Canvas& c) { // Background07, the end of the cave
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.fill(Hex(0x241A2C));
    c.ellipse(w * 0.55f, h * 0.5f, w * 0.3f, h * 0.42f, Hex(0x6A4A30));
    c.ellipse(w * 0.55f, h * 0.5f, w * 0.22f, h * 0.34f, Hex(0xE8C070));
}

void CaveFloor(Canvas& c) { // Foreground05
    const int w = c.width(), h = c.height();
    c.rect(0, 0, w, h, Hex(0x2A2230));
    c.rect(0, 0, w, 5, Hex(0x5A4A66));
    for (int x = 0; x < w; x += 64) {
        c.ellipse(x + 30.0f, 22, 16, 8, Hex(0x463A52));
    }
}

void CaveCeiling(Canvas& c) { // Foreground04
    const int w = c.width(), h = c.height();
    c.rect(0, 0, w, h / 3, Hex(0x2A2230));
    for (int x = 0; x < w; x += 32) {
        // The bases touch, 32 px each, and the tips stop 4 px above the lower edge; the gaps
        // between the spikes stay unpainted.
        c.triangle(static_cast<float>(x), h / 3.0f, x + 32.0f, h / 3.0f, x + 16.0f, h - 4.0f, Hex(0x3A2E44));
    }
}

// The table is built on the first call and then shared. Keys must be in lower case without folder
// or extension, the form StandInStem returns, because the lookup compares them exactly. A new
// layer needs its painter and a row here.
const std::map<std::string, Painter>& Painters() {
    static const std::map<std::string, Painter> painters = {
        {"kv_background03", Sky},
        {"kv_background02", Waves},
        {"kv_background_internal_ship", ShipWall},
        {"kv_foreground_internal_ship", ShipFloor},
        {"kv_island01", Island},
        {"kv_background01", Hills},
        {"kv_foreground01", Bushes},
        {"ship01", Ship},
        {"kv_background_beach", Dunes},
        {"kv_foreground_beach", Sand},
        {"skull_cave_entrance", CaveEntrance},
        {"background06", CaveWall},
        {"background07", CaveEnd},
        {"foreground05", CaveFloor},
        {"foreground04", CaveCeiling},
    };
    return painters;
}
} // namespace

// On an unknown stem it returns before touching the canvas, so the caller can still try another
// painter on it.
bool PaintScenery(Canvas& c, const std::string& stem) {
    const auto& painters = Painters();
    auto it = painters.find(stem);
    if (it == painters.end()) {
        return false;
    }
    it->second(c);
    return true;
}

// Works from back to front: paper, borders, title plate, the moulding around the view with its
// corner studs, and last the opening.
void PaintScreenFrame(Canvas& c) {
    const int w = c.width(), h = c.height();
    for (int y = 0; y < h; ++y) {
        c.rect(0, y, w, 1, Mix(Hex(0xEAD9AE), Hex(0xD6BF86), static_cast<float>(y) / h));
    }
    c.frame(0, 0, w, h, 6, Hex(0x5A3A1A));
    c.frame(8, 8, w - 16, h - 16, 2, Hex(0x8A6A3A));
    c.rect(258, 2, 282, 38, Hex(0xF6EBCB)); // the title plate
    c.frame(258, 2, 282, 38, 2, Hex(0x8A6A3A));
    // Starting 6 px outside the view and adding 12 px to each side puts the 6 px band just around
    // the opening.
    c.frame(kViewLeft - 6, kViewTop - 6, kViewRight - kViewLeft + 12, kViewBottom - kViewTop + 12, 6, Hex(0x6B4A22));
    for (const int cx : {kViewLeft - 3, kViewRight + 2}) {
        for (const int cy : {kViewTop - 3, kViewBottom + 2}) {
            c.circle(static_cast<float>(cx), static_cast<float>(cy), 10, Hex(0xB0883A));
            c.circle(static_cast<float>(cx), static_cast<float>(cy), 5, Hex(0x6B4A22));
        }
    }
    // This must stay last. The studs have a radius of 10 but sit only 2 or 3 px outside the
    // corners, so they reach into the view, as does the paper; this clears both.
    c.rect(kViewLeft, kViewTop, kViewRight - kViewLeft, kViewBottom - kViewTop, Hex(0, 0));
}

void PaintUnknown(Canvas& c, int frame, const std::string& stem) {
    std::uint32_t hash = 2166136261u; // FNV-1a: the same colour on every machine
    for (const char ch : stem) {
        // The cast to an unsigned byte keeps characters above 127 from hashing differently where
        // char is signed. The product wraps at 32 bits, which is well defined for unsigned
        // numbers.
        hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    }
    // Magenta is the same for all unknown textures, while the low 24 bits of the hash give the
    // second colour, so different names can usually be told apart.
    const Rgba a = Hex(0xFF00FF), b = Hex(hash & 0xFFFFFF);
    for (int y = 0; y < c.height(); y += 8) {
        for (int x = 0; x < c.width(); x += 8) {
            // x and y are multiples of 8, so the sum over 8 is column plus row: (0, 0) gives 0 and
            // takes b, (8, 0) gives 1 and takes a, (8, 8) gives 2 and takes b again.
            c.rect(x, y, 8, 8, ((x + y) / 8) % 2 ? a : b);
        }
    }
    PaintFrameNumber(c, frame, Hex(0xFFFFFF));
}
