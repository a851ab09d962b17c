// The core options and what their values mean.
#include "core/core_options.h"

#include <cstdlib>
#include <cstring>

namespace {
// Gives "...; clock|1|2|...|100": the text before the semicolon is the label, and the first value
// is the default.
std::string SeedValues() {
    std::string values = "Seed of each new game (clock, or fixed for repeatable games); clock";
    for (int s = 1; s <= 100; ++s) {
        values += '|';
        values += std::to_string(s);
    }
    return values;
}

// These strings own the characters kOptions points to and must be defined above it, as objects in
// one file are initialised in order.
const std::string kSeed = SeedValues();
constexpr const char* kVolumes = "100|90|80|70|60|50|40|30|20|10|0";
const std::string kMusic = std::string("Music volume; ").append(kVolumes);
const std::string kSounds = std::string("Sound volume; ").append(kVolumes);

const retro_variable kOptions[] = {
    {"ravelmoor_seed", kSeed.c_str()},
    {"ravelmoor_autopilot", "Autopilot (plays by itself, an attract mode); off|on"},
    {"ravelmoor_controls_hint", "Controls hint on the first screen; on|off"},
    {"ravelmoor_music_volume", kMusic.c_str()},
    {"ravelmoor_sound_volume", kSounds.c_str()},
    {nullptr, nullptr},
};

// A whole number from `lo` to `hi`, or `fallback`.
int Number(const char* text, int lo, int hi, int fallback) {
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Text left over after the number, as in "80%", gives the fallback, as does a number out of
    // range.
    return (*end == '\0' && v >= lo && v <= hi) ? static_cast<int>(v) : fallback;
}

bool Is(const char* text, const char* value) {
    return text != nullptr && std::strcmp(text, value) == 0;
}
} // namespace

const retro_variable* CoreOptionList() {
    return kOptions;
}

CoreSettings ReadCoreSettings(const std::function<const char*(const char* key)>& get) {
    CoreSettings s;
    // 0 lies outside 1 to 100, so it can stand for "clock", null or a bad value; the seed then
    // stays unset.
    if (const int seed = Number(get("ravelmoor_seed"), 1, 100, 0); seed != 0) {
        s.seed = static_cast<std::uint32_t>(seed);
    }
    s.autopilot = Is(get("ravelmoor_autopilot"), "on");
    // Only an exact "off" hides the hint, so null leaves it on.
    s.controlsHint = !Is(get("ravelmoor_controls_hint"), "off");
    // Integer division drops to the ten below: 87 becomes 80, and 9 becomes 0.
    s.musicVolume = Number(get("ravelmoor_music_volume"), 0, 100, 100) / 10 * 10;
    s.soundVolume = Number(get("ravelmoor_sound_volume"), 0, 100, 100) / 10 * 10;
    return s;
}
