// The raster's text allocates nothing after the first frame, even for words
// that change every frame: a frame of the game's HUD (its title, the score
// line and the hearts label) with the score one higher each time, a wrapped
// text and the player's own centred lines, and a crowded frame of more lines
// and keys than the drawer keeps, are drawn again and again, each call
// counted through a replaced global operator new. Lines drawn into slots
// used many times over must look as a fresh drawer draws them.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "counting_new.h"
#include "raster/text_drawer.h"

namespace {
constexpr int kFrames = 3000;
constexpr int kCrowd = 100; // lines in the crowded frames, more than the drawer keeps
constexpr std::uint32_t kBlack = 0xFF000000u, kInk = 0xFF5A3A1Au;

std::vector<std::uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys, made before the count as the game makes its own: the score line
// is formatted into a string that keeps its room.
struct Keys {
    Keys() {
        score.reserve(64);
        for (std::string& p : place) {
            p.reserve(32);
        }
    }
    const std::string title = "MinigamesCommon_SmallTitle|GUI_00000676", hearts = "GUI_00000123",
                      wrapped = "Player_ScoreLeftEarly";
    std::string score;
    std::string place[kCrowd];
};

void Format(std::string& out, const char* name, int n) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s|%d", name, n);
    out.assign(line, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof line) - 1)));
}

// One frame: the HUD as the game draws it with `score`, a wrapped text and
// centred lines; with `crowded`, lines and keys past what the drawer keeps.
void DrawFrame(Raster& raster, TextDrawer& text, Keys& keys, int score, bool crowded) {
    raster.beginFrame();
    Format(keys.score, "MinigamesCommon_Ravelmoor_Score", score);
    text.draw(raster, keys.title, 264, 4, 269, 34, 5, kBlack);
    text.draw(raster, keys.score, 480, 546, 500, 200, 0, kBlack);
    text.draw(raster, keys.hearts, 164, 546, 100, 200, 0, kBlack);
    text.draw(raster, keys.wrapped, 100, 100, 180, 200, 16, kBlack);
    text.drawCentred(raster, text.words("Player_Paused"), 400, 254, 32, true, kInk);
    text.drawCentred(raster, text.words(keys.score), 400, 310, 15, false, kInk);
    for (int i = 0; crowded && i < kCrowd; ++i) {
        Format(keys.place[i], "Player_ScorePlace", score + i);
        const bool bold = i % 2 == 1; // at the sizes of the lines above
        text.drawCentred(raster, text.words(keys.place[i]), 20 + 7 * i, 400 + i, bold ? 32 : 15, bold, kInk);
    }
    text.endFrame();
}
} // namespace

int main() {
    if (!AllocationCounterWorks()) {
        std::fprintf(stderr, "the allocation counter is not in effect\n");
        return 1;
    }
    StringTable strings;
    strings.parse(kDefaultStrings);
    TextDrawer text(strings);
    std::string error;
    if (!text.open(FileBytes(RAVELMOOR_TEST_FONT), FileBytes(RAVELMOOR_TEST_BOLD_FONT), error)) {
        std::printf("skipped, no font: %s (scripts/install-deps.sh installs fonts-dejavu-core)\n", error.c_str());
        return 77;
    }
    Raster raster;
    Keys keys;
    const auto crowded = [](int f) { return f % 10 == 9; };
    DrawFrame(raster, text, keys, 0, crowded(0)); // the first frame makes the sizes and their letters
    const std::size_t laidOut = text.linesLaidOut();
    int first = -1; // the first frame that allocated
    AllocationCounting() = true;
    for (int f = 1; f < kFrames; ++f) {
        const unsigned long long before = AllocationCount();
        DrawFrame(raster, text, keys, f, crowded(f));
        if (AllocationCount() > before && first < 0) {
            first = f;
        }
    }
    AllocationCounting() = false;
    const unsigned long long made = AllocationCount();
    // The last frame, drawn into slots taken over many times, looks as a
    // fresh drawer draws it.
    const std::vector<std::uint32_t> reused(raster.pixels(), raster.pixels() + Raster::kPixels);
    TextDrawer fresh(strings);
    fresh.open(FileBytes(RAVELMOOR_TEST_FONT), FileBytes(RAVELMOOR_TEST_BOLD_FONT), error);
    DrawFrame(raster, fresh, keys, kFrames - 1, crowded(kFrames - 1));
    const bool same = std::equal(reused.begin(), reused.end(), raster.pixels());
    const bool inked = std::any_of(reused.begin(), reused.end(), [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; });
    const std::size_t laidOutSince = text.linesLaidOut() - laidOut;
    std::printf("%d frames, %zu lines laid out after the first, %zu kept; %llu allocations after the first frame "
                "(the first in frame %d)%s\n",
                kFrames, laidOutSince, text.cachedLines(), made, first, same ? "" : "; not the fresh drawer's picture");
    return made == 0 && same && inked && laidOutSince > static_cast<std::size_t>(kFrames) ? 0 : 1;
}
