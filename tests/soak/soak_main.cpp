// The soak run: the autopilot plays game after game, headless and without
// drawing, until the asked hours of game time are played, checking the game
// record after every frame. Heap allocations made by the game after each
// Initialize are counted through a replaced global operator new (the host's
// and the autopilot's own are not the game's and are left out), and the
// resident size is sampled every game hour.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "client/client.h"
#include "counting_new.h"
#include "play/autopilot.h"
#include "world_invariants.h"

namespace {

// Host calls are the host's business: allocations inside them are not counted.
struct HostScope {
    // The earlier setting is kept and put back, not simply switched on again, so a host call made
    // during Initialize, outside the counted stretch, does not leave counting on.
    HostScope() : was(AllocationCounting()) { AllocationCounting() = false; }
    ~HostScope() { AllocationCounting() = was; }
    bool was;
};

// Feeds every call to the autopilot; keeps nothing.
class SoakHost final : public IMiniGameHost {
public:
    // The pilot is held by reference and must outlive the host, which is why main declares it
    // first.
    explicit SoakHost(Autopilot& pilot) : pilot_(pilot) {}
    void Reserved0() override {}
    int LoadTexture(const std::string& path, int, float w, float h, float, float, float, float, float, float, int,
                    int) override {
        HostScope scope;
        HostCall c;
        c.op = HostOp::LoadTexture;
        c.text = path;
        // Numbers start at 1 and go up with every load, even of the same path, so none is given
        // twice within a game.
        c.texture = ++next_;
        c.width = w;
        c.height = h;
        pilot_.Observe(c);
        return c.texture;
    }
    bool GetFrameSize(int, float& w, float& h) override {
        // One size answers for every texture, since no picture is ever read.
        w = h = 47.0f;
        return true;
    }
    void Reserved3() override {}
    void DrawSprite(int texture, float x, float y, int frame, float, std::uint32_t, float, float, float, float, float,
                    float) override {
        HostScope scope;
        HostCall c;
        c.op = HostOp::DrawSprite;
        c.texture = texture;
        c.x = x;
        c.y = y;
        c.frame = frame;
        pilot_.Observe(c);
    }
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void SetClip(int, int, int, int) override {}
    void DrawText(const std::string& key, float, float, float, float, int, std::uint32_t) override {
        HostScope scope;
        HostCall c;
        c.op = HostOp::DrawText;
        c.text = key;
        pilot_.Observe(c);
    }
    void PlaySound(const std::string&, float) override {}
    void PlayMusic(const std::string&, float) override {}
    void Reserved14() override {}
    void StopSound(const std::string&) override {}
    void EndGame(int score) override {
        // Only noted here; the loop in main reads the flag once the frame is over.
        ended = true;
        lastScore = score;
    }
    bool ended = false;
    int lastScore = 0;

private:
    Autopilot& pilot_;
    int next_ = 0;
};

// Gives -1 when the status file cannot be opened or has no VmRSS line, which main takes as no
// sample yet.
long ResidentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
        }
    }
    std::fclose(f);
    return kb;
}

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "ravelmoor_soak: %s\nusage: ravelmoor_soak [--hours H] [--first-seed N]\n", why);
    std::exit(2);
}
} // namespace

int main(int argc, char** argv) {
    // A counter that is not hooked in would read zero and let the final allocation check pass for
    // nothing.
    if (!AllocationCounterWorks()) {
        std::fprintf(stderr, "the allocation counter is not in effect\n");
        return 1;
    }
    double hours = 1.0;
    unsigned long seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, fails this test and is reported as unknown.
        if ((arg == "--hours" || arg == "--first-seed") && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const double v = std::strtod(argv[++i], &end);
            // Written as !(v > 0.0) so that NaN is turned away too; the other tests catch text
            // with no number, trailing characters and overflow.
            if (end == argv[i] || *end != '\0' || errno != 0 || !(v > 0.0) || v > 1e6) {
                Usage("a positive number is needed");
            }
            if (arg == "--hours") {
                hours = v;
            } else {
                // The fraction is dropped: 2.7 starts at seed 2.
                seed = static_cast<unsigned long>(v);
            }
        } else {
            Usage(("unknown option " + arg).c_str());
        }
    }
    constexpr double kDt = 1.0 / 60.0;
    const long long totalFrames = static_cast<long long>(hours * 3600.0 / kDt);
    const auto started = std::chrono::steady_clock::now();
    long long frames = 0;
    int games = 0;
    int deepest = 0;
    long firstRss = -1;
    long lastRss = -1;
    long peakRss = 0;
    WorldInvariants invariants;
    while (frames < totalFrames) {
        ApplyModuleLoadDefaults();
        invariants.Reset();
        // Each game takes the next seed, so from here on the running game's seed is seed - 1.
        FixRandomSeed(static_cast<std::uint32_t>(seed++));
        Autopilot pilot;
        SoakHost host(pilot);
        IMiniGameClient* client = TheClient();
        client->Initialize(&host, 0, 0);
        ++games;
        std::vector<Autopilot::KeyEvent> keys;
        keys.reserve(16);
        // A game runs until the score is handed over, and two seconds more.
        int afterEnd = 0;
        // The asked time can run out in the middle of a game, which then simply stops there.
        while (frames < totalFrames && afterEnd < 120) {
            keys.clear();
            pilot.Decide(kDt, keys);
            // The counted stretch holds the game's own calls only: the pilot decides before it and
            // the record is checked after it, since both may allocate.
            AllocationCounting() = true;
            for (const Autopilot::KeyEvent& k : keys) {
                client->HandleKey(k.message, k.key);
            }
            client->Update(kDt);
            client->RenderFrame();
            AllocationCounting() = false;
            ++frames;
            // The flag stays set, so this adds one per frame from the hand-over on; 120 frames at
            // 1/60 s make the two seconds.
            afterEnd += host.ended ? 1 : 0;
            deepest = World().level > deepest ? World().level : deepest;
            const std::string why = invariants.Check();
            if (!why.empty()) {
                // Starting again with this seed as --first-seed plays the failing game first. The
                // frame is counted over the whole run, so it will be smaller then unless this was
                // the first game.
                std::fprintf(stderr, "soak: seed %lu frame %lld: %s\n", seed - 1, frames, why.c_str());
                return 1;
            }
            // The resident size every six game minutes, a progress line every hour.
            if (frames % 21600 == 0) {
                lastRss = ResidentKb();
                // The baseline is the first reading that worked, taken six game minutes in (21600
                // frames), so memory taken while starting up does not count as growth.
                firstRss = firstRss < 0 ? lastRss : firstRss;
                peakRss = lastRss > peakRss ? lastRss : peakRss;
                if (frames % 216000 == 0) {
                    std::fprintf(stderr, "soak: %.0f game hours, %d games, rss %ld kB, %llu allocations\n",
                                 static_cast<double>(frames) * kDt / 3600.0, games, lastRss, AllocationCount());
                }
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (lastRss < 0) {
        // A run shorter than six game minutes never sampled; one reading then serves for all three
        // figures and the growth comes out as zero.
        firstRss = lastRss = peakRss = ResidentKb();
    }
    // Printed ahead of the two checks below, so a failing run still shows its figures.
    std::printf("game hours: %.2f\nframes: %lld\ngames: %d\ndeepest level: %d\n"
                "allocations after Initialize: %llu\nresident kB first, last, peak: %ld, %ld, %ld\n"
                "wall seconds: %.1f\n",
                static_cast<double>(frames) * kDt / 3600.0, frames, games, deepest, AllocationCount(), firstRss,
                lastRss, peakRss, wall);
    // The count runs over all games together, so a single allocation in any of them fails the
    // soak.
    if (AllocationCount() != 0) {
        std::fprintf(stderr, "soak: the game allocated after Initialize\n");
        return 1;
    }
    // Resident memory must stay flat: a megabyte of slack for the allocator.
    if (lastRss - firstRss > 1024) {
        // Growth is last minus first; a peak that has gone down again by the last sample is
        // printed but does not fail the run.
        std::fprintf(stderr, "soak: resident memory grew by %ld kB\n", lastRss - firstRss);
        return 1;
    }
    return 0;
}
