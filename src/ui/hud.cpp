// The heads-up display drawn over the world (title, score line, label and the
// hero's hearts) and the pointer, drawn last of all.
#include <cstdio>

#include "ui/ui.h"
#include "world/world.h"

namespace {
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr int kFormatTopLeft = 0;
constexpr int kFormatCentred = 5;
const std::string kTitle = "MinigamesCommon_SmallTitle|GUI_00000676";
const std::string kHeartsLabel = "GUI_00000123";

// The score line is formatted into a bounded buffer and handed over in a
// string whose storage is kept from frame to frame.
constexpr std::size_t kScoreLineSize = 256;
struct ScoreLine {
    ScoreLine() { text.reserve(kScoreLineSize); }
    std::string text;
    bool formatted = false;
    std::int32_t shown = 0;
} g_scoreLine;

const std::string& FormatScoreLine(std::int32_t shown) {
    // The line changes only when the shown score does.
    if (g_scoreLine.formatted && g_scoreLine.shown == shown) {
        return g_scoreLine.text;
    }
    g_scoreLine.formatted = true;
    g_scoreLine.shown = shown;
    char buf[kScoreLineSize];
    const int n = std::snprintf(buf, sizeof buf, "MinigamesCommon_Ravelmoor_Score|%d", static_cast<int>(shown));
    const std::size_t len =
        n < 0 ? 0 : (static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
    g_scoreLine.text.assign(buf, len);
    return g_scoreLine.text;
}
} // namespace

void DrawHud() {
    const GameWorld& w = World();
    HostDrawText(kTitle, 264.0f, 4.0f, 269.0f, 34.0f, kFormatCentred, kBlack);
    HostDrawText(FormatScoreLine(w.DisplayedScore), 480.0f, 546.0f, 500.0f, 200.0f, kFormatTopLeft, kBlack);
    HostDrawText(kHeartsLabel, 164.0f, 546.0f, 100.0f, 200.0f, kFormatTopLeft, kBlack);
    for (std::int32_t i = 0; i < w.hero.hitPoints; ++i) {
        HostDrawSprite(w.textures[kTexHeart], 255.0f + 30.0f * static_cast<float>(i), 563.0f, 0, 0xFFFFFFFFu);
    }
}

void DrawPointer() {
    const MousePointerState& p = World().MousePointer;
    HostDrawSprite(p.texture, p.x, p.y, 0, 0xFFFFFFFFu);
}
