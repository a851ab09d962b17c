// Busy moments of each level for the benchmarks, and their simple player.
#include "moments.h"

#include <vector>

#include "client/client.h"
#include "module/recording_host.h"
#include "play/autopilot.h"

void FindMoments(const std::vector<std::function<bool()>>& wanted, const std::function<void(std::size_t)>& keep) {
    constexpr double kDt = 1.0 / 60.0;
    IMiniGameClient* c = TheClient();
    std::vector<bool> found(wanted.size(), false);
    std::size_t left = wanted.size();
    // At most 39 games are played. A moment still missing after them gets no keep call, so callers
    // must track which ones arrived.
    for (std::uint32_t seed = 1; seed < 40 && left > 0; ++seed) {
        ApplyModuleLoadDefaults();
        FixRandomSeed(seed);
        Autopilot pilot;
        RecordingHost watch;
        // Calls go to the autopilot as they happen and are not stored, since a game can last many
        // thousands of frames.
        watch.keepCalls = false;
        watch.listener = [&pilot](const HostCall& call) { pilot.Observe(call); };
        c->Initialize(&watch, 0, 0);
        std::vector<Autopilot::KeyEvent> keys;
        // The limit is 108000 frames, half an hour at 60 a second. A reported end score or the
        // last wanted moment stops the game sooner.
        for (int f = 0; f < 60 * 60 * 30 && !watch.lastEndGameScore() && left > 0; ++f) {
            keys.clear();
            // The autopilot decides from what it observed up to the previous frame, and its keys
            // go in before the Update that should act on them.
            pilot.Decide(kDt, keys);
            for (const Autopilot::KeyEvent& k : keys) {
                c->HandleKey(k.message, k.key);
            }
            c->Update(kDt);
            c->RenderFrame();
            if (f % 7 != 0) {
                continue;
            }
            // One frame may satisfy several moments, and each is kept. keep runs before the next
            // Update, so it sees the very state its test accepted.
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                if (!found[i] && wanted[i]()) {
                    keep(i);
                    found[i] = true;
                    --left;
                }
            }
        }
    }
}

void FindBusyMoments(const std::function<bool(int level)>& busy, const std::function<void(int level)>& keep) {
    std::vector<std::function<bool()>> wanted;
    for (int level = 1; level <= 4; ++level) {
        // The level is captured by value because the loop variable changes. busy may be held by
        // reference, as FindMoments finishes before this function returns.
        wanted.emplace_back([&busy, level] { return World().level == level && busy(level); });
    }
    FindMoments(wanted, [&keep](std::size_t i) { keep(static_cast<int>(i) + 1); });
}

// [SECTION] The moments measured --------------------------------------------------------------
namespace {
bool Busy(int level) {
    const GameWorld& w = World();
    // A texture id of -1 marks an empty slot. Any fade at all rules the moment out.
    if (w.level != level || w.opponent.textureId == -1 || w.fadeAlpha != 0.0f || w.hero.hitPoints <= 0) {
        return false;
    }
    if (level == 4) {
        return w.stalactites[0].textureId != -1 && w.opponent.x - w.hero.x < 500.0f;
    }
    return w.opponent.x - w.hero.x < 400.0f;
}

// Blows exchanged: the opponent within a sword's reach of the hero.
bool Fight() {
    const GameWorld& w = World();
    return w.opponent.textureId != -1 && w.opponent.hitPoints > 0 && w.hero.hitPoints > 0 && w.fadeAlpha == 0.0f &&
           w.opponent.x - w.hero.x < 140.0f;
}

// Half way into the black between two levels.
bool Fade() {
    const GameWorld& w = World();
    // fadingIn tells darkening from brightening, which the alpha alone does not show.
    return w.fadingIn == 0 && w.fadeAlpha > 0.3f && w.fadeAlpha < 0.5f;
}

// The boss fighting, close by.
bool Boss() {
    const GameWorld& w = World();
    return w.level == 4 && w.bossSpawned != 0 && w.bossEngaged != 0 && KindOf(w.opponent) == Kind::Boss &&
           w.opponent.x - w.hero.x < 300.0f;
}

// Isolene smiling, the hearts rising from her.
bool Rescue() {
    const GameWorld& w = World();
    return w.level == 4 && w.rescueDelay > 2.0;
}

} // namespace

// The names must stay in the order BenchMoments builds its tests, since the benchmarks pair the
// two by index.
const char* const kBenchMomentNames[kBenchMoments] = {"level 1", "level 2", "level 3",  "level 4",
                                                      "a fight", "a fade",  "the boss", "the rescue"};

std::vector<std::function<bool()>> BenchMoments() {
    std::vector<std::function<bool()>> wanted;
    for (int level = 1; level <= 4; ++level) {
        wanted.emplace_back([level] { return Busy(level); });
    }
    for (bool (*busier)() : {Fight, Fade, Boss, Rescue}) {
        wanted.emplace_back(busier);
    }
    return wanted;
}

void PressPattern(IMiniGameClient* client, int frame) {
    static const std::uint32_t kKeys[] = {kKeyA, kKeyS, kKeyD, kKeyA, kKeySpace, kKeyD};
    // Presses fall on frames 0, 18, 36 and so on, and the six keys repeat from frame 108. Frame 54
    // gives index 3, kKeyA again. The pattern depends on the frame number alone, so a recorded
    // window and a measured one get the same keys.
    if (frame % 18 == 0) {
        const std::uint32_t key = kKeys[(frame / 18) % 6];
        client->HandleKey(kMessageKeyDown, key);
        client->HandleKey(kMessageKeyUp, key);
    }
}

void RestoreMoment(const GameWorld& world, std::uint32_t scoreWord) {
    GameWorld& w = World();
    // The benchmarks empty the table in the worlds they keep, so the live one is moved aside
    // before the assignment would overwrite it, then moved back without copying its entries.
    SoundAliasMap table = std::move(w.SoundAliasTable);
    w = world;
    w.SoundAliasTable = std::move(table);
    RestoreScoreWord(scoreWord);
}
