// The frontend core allocates nothing once a level has begun. The core's glue
// and parts are linked into this program and driven through the frontend
// API, as a frontend drives them: the autopilot plays whole games of several
// seeds (levels one to four, the score counting up on the HUD, the final
// score's pause and the next game); now and then a frame is played unseen,
// as run-ahead plays them, or the game is paused for a while; a state is
// saved every few frames and loaded back, now the newest and now the one
// before it. Every call is counted through a replaced global operator new: a
// game's first frame and each level's first frame may allocate (the level's
// words and letters), no other frame and no save or load may.
//
// [SECTION] The frontend
// [SECTION] The game's moment
// [SECTION] A seed's games
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/frontend_api.h"
#include "counting_new.h"
#include "world/world.h"

namespace {
constexpr int kFramesPerSeed = 20000;
constexpr int kSaveEvery = 9;
constexpr int kLoadEvery = 61;
constexpr int kUnseenEvery = 5;
// A pause of kPauseFrames every kPauseEvery frames; no state is saved or
// loaded while it lasts, so that no later load pauses the game again.
constexpr int kPauseEvery = 2000, kPauseFrames = 90;

// [SECTION] The frontend ------------------------------------------------------------------
const char* g_seed = "1";
bool g_seen = true, g_start = false;
long g_pictures = 0, g_unseen = 0, g_samples = 0;

bool Environment(unsigned cmd, void* data) {
    switch (cmd) {
    case kEnvGetVariable: {
        auto* v = static_cast<retro_variable*>(data);
        const auto is = [&](const char* key) { return std::strcmp(v->key, key) == 0; };
        v->value = is("ravelmoor_seed")            ? g_seed
                   : is("ravelmoor_autopilot")     ? "on"
                   : is("ravelmoor_controls_hint") ? "off"
                                                   : nullptr;
        return v->value != nullptr;
    }
    case kEnvGetVariableUpdate:
        *static_cast<bool*>(data) = false;
        return true;
    case kEnvSetPixelFormat:
        return *static_cast<const unsigned*>(data) == kPixelFormatXrgb8888;
    case kEnvGetAudioVideoEnable:
        *static_cast<int*>(data) = g_seen ? kAvEnableVideo | kAvEnableAudio : 0;
        return true;
    default:
        return false;
    }
}
void Video(const void* data, unsigned, unsigned, std::size_t) {
    (data != nullptr ? g_pictures : g_unseen) += 1;
}
std::size_t Batch(const std::int16_t*, std::size_t frames) {
    g_samples += static_cast<long>(frames);
    return frames;
}
void Poll() {}
// The autopilot plays; the player only presses Start.
std::int16_t Input(unsigned port, unsigned device, unsigned, unsigned id) {
    return port == 0 && device == kDeviceJoypad && id == kJoypadStart && g_start ? 1 : 0;
}

// [SECTION] The game's moment -------------------------------------------------------------
// Which level of which game is played: a new game's play time starts again.
struct Moment {
    int level = -1; // none yet: the first frame begins one
    double playTime = 0;
    long game = 0;
};
Moment Now(const Moment& before) {
    Moment now{World().level, World().playTime, before.game};
    if (now.playTime < before.playTime) {
        ++now.game;
    }
    return now;
}
bool Begins(const Moment& before, const Moment& now) {
    return now.level != before.level || now.game != before.game;
}

// [SECTION] A seed's games ----------------------------------------------------------------
struct Totals {
    unsigned long long allowed = 0, failed = 0; // allocations in levels' first frames, and elsewhere
    int levelsBegun = 0, scoreChanges = 0;
    long loads = 0, refused = 0;
};

unsigned long long Counted(bool& ok, bool (*call)(void*, std::size_t), std::vector<std::uint8_t>& state) {
    const unsigned long long start = AllocationCount();
    AllocationCounting() = true;
    ok = call(state.data(), state.size());
    AllocationCounting() = false;
    return AllocationCount() - start;
}
bool Load(void* data, std::size_t size) {
    return retro_unserialize(data, size);
}

// False when the game cannot be played at all.
bool PlaySeed(const char* seed, Totals& t) {
    g_seed = seed;
    // Loading a game allocates, and is seen to: the count reaches into the core.
    const unsigned long long before = AllocationCount();
    AllocationCounting() = true;
    const bool loaded = retro_load_game(nullptr);
    AllocationCounting() = false;
    if (!loaded || AllocationCount() == before) {
        std::fprintf(stderr, "seed %s: the game did not load, or its allocations were not counted\n", seed);
        return false;
    }
    std::vector<std::uint8_t> states[2] = {std::vector<std::uint8_t>(retro_serialize_size()),
                                           std::vector<std::uint8_t>(retro_serialize_size())};
    bool kept[2] = {false, false};
    Moment moment;
    int lastScore = World().DisplayedScore;
    for (int f = 1; f <= kFramesPerSeed; ++f) {
        const int sincePause = f >= kPauseEvery ? f % kPauseEvery : kPauseEvery;
        g_start = sincePause == 0 || sincePause == kPauseFrames;
        g_seen = f % kUnseenEvery != 0;
        const unsigned long long start = AllocationCount();
        AllocationCounting() = true;
        retro_run();
        AllocationCounting() = false;
        const unsigned long long made = AllocationCount() - start;
        const Moment now = Now(moment);
        const bool begins = Begins(moment, now);
        t.levelsBegun += begins ? 1 : 0;
        t.scoreChanges += World().DisplayedScore != lastScore ? 1 : 0;
        lastScore = World().DisplayedScore;
        moment = now;
        (begins ? t.allowed : t.failed) += made;
        if (!begins && made > 0) {
            std::fprintf(stderr, "seed %s frame %d (game %ld, level %d, score %d): %llu allocations\n", seed, f,
                         now.game + 1, now.level, World().DisplayedScore, made);
        }
        if (sincePause <= kPauseFrames) {
            continue;
        }
        unsigned long long inStates = 0;
        if (f % kSaveEvery == 0) {
            const int slot = f / kSaveEvery % 2;
            inStates += Counted(kept[slot], retro_serialize, states[slot]);
            t.refused += kept[slot] ? 0 : 1; // a moment whose state the game does not keep
        }
        if (const int slot = f / kLoadEvery % 2; f % kLoadEvery == 0 && kept[slot]) {
            bool back = false;
            inStates += Counted(back, Load, states[slot]);
            if (!back) {
                std::fprintf(stderr, "seed %s frame %d: a state the core saved was not loaded\n", seed, f);
                return false;
            }
            ++t.loads;
            moment = Moment{World().level, World().playTime, moment.game}; // the loaded moment's
        }
        if (inStates > 0) {
            t.failed += inStates;
            std::fprintf(stderr, "seed %s frame %d: %llu allocations saving and loading\n", seed, f, inStates);
        }
    }
    std::printf("seed %s: %d frames, %ld games, level %d at the end; %llu allocations outside a level's first "
                "frame so far\n",
                seed, kFramesPerSeed, moment.game + 1, moment.level, t.failed);
    retro_unload_game();
    return true;
}
} // namespace

int main() {
    if (!AllocationCounterWorks()) {
        std::fprintf(stderr, "the allocation counter is not in effect\n");
        return 1;
    }
    retro_set_environment(Environment);
    retro_set_video_refresh(Video);
    retro_set_audio_sample_batch(Batch);
    retro_set_input_poll(Poll);
    retro_set_input_state(Input);
    retro_init();
    Totals t;
    for (const char* seed : {"1", "2", "7"}) {
        if (!PlaySeed(seed, t)) {
            return 1;
        }
    }
    retro_deinit();
    std::printf("%d levels begun (%llu allocations in their first frames), %d score changes shown, %ld states "
                "loaded (%ld moments not saveable), %ld pictures, %ld unseen frames, %ld samples; %llu allocations "
                "in any other frame\n",
                t.levelsBegun, t.allowed, t.scoreChanges, t.loads, t.refused, g_pictures, g_unseen, g_samples,
                t.failed);
    // The run has to have gone through what it claims.
    const bool covered = t.levelsBegun >= 10 && t.scoreChanges > 1000 && t.loads > 500 && g_unseen > 0;
    return t.failed == 0 && covered ? 0 : 1;
}
