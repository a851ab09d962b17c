// The DLL's tests under Wine, from a host built with the Microsoft C++ ABI:
// it includes the boundary header as such a host does, so its client table
// has the one-slot destructor and its std::string is Microsoft's.
//
//   ravelmoor-wine-tests.exe DLL CASE
//
// Cases: slots, catalogue, first-frame, exit-button, strings, allocation, savestate,
// scripted (prints what the Linux module prints for the same game), speed
// (prints the frame cost against the bare call stream; measures, never fails
// on a time).
//
// [SECTION] Checks and the module
// [SECTION] Heap requests of the DLL
// [SECTION] Cases
// [SECTION] Entry
#include <cstdint>
#include <string>

#include "call_recorder.h"
#include "hashing_host.h"
#include "ravelmoor/minigame.h"
#include "scripted_game.h"
#include "win32.h"

extern "C" int _fltused = 0;

namespace {
// [SECTION] Checks and the module ------------------------------------------------------------
int g_failures = 0;

void Check(bool ok, const char* what, int line) {
    if (!ok) {
        ++g_failures;
        printf("  failed (line %d): %s\n", line, what);
    }
}
#define CHECK(condition) Check((condition), #condition, __LINE__)

struct Module {
    void* handle = nullptr;
    GetMiniGameClientFn getClient = nullptr;
    SetMiniGameSeedFn setSeed = nullptr;
};

bool Load(const char* path, Module& m) {
    m.handle = LoadLibraryA(path);
    if (m.handle == nullptr) {
        printf("cannot load %s\n", path);
        return false;
    }
    m.getClient = reinterpret_cast<GetMiniGameClientFn>(GetProcAddress(m.handle, RAVELMOOR_GET_CLIENT_SYMBOL));
    m.setSeed = reinterpret_cast<SetMiniGameSeedFn>(GetProcAddress(m.handle, RAVELMOOR_SET_SEED_SYMBOL));
    if (m.getClient == nullptr || m.setSeed == nullptr) {
        printf("%s lacks GetMiniGameClient or SetMiniGameSeed\n", path);
        return false;
    }
    return true;
}

constexpr int kRecordCapacity = 400000;
CallRecord g_records[kRecordCapacity];
constinit CallRecorder g_host;
constinit HashingHost g_hashing;

void Record() {
    g_host.Restart();
    g_host.records = g_records;
    g_host.capacity = kRecordCapacity;
    g_host.keep = true;
}

// Initialize with the call recorder, then forget the start-up's calls.
IMiniGameClient* StartRecorded(const Module& m, std::uint32_t seed) {
    Record();
    m.setSeed(seed);
    IMiniGameClient* c = m.getClient();
    CHECK(c->Initialize(&g_host, 0, 0));
    return c;
}

const CallRecord* Find(int from, int position, int texture) {
    for (int k = from; k < g_host.count; ++k) {
        if (g_records[k].position == position && (texture < 0 || g_records[k].i[0] == texture)) {
            return &g_records[k];
        }
    }
    return nullptr;
}

// [SECTION] Heap requests of the DLL ---------------------------------------------------------
// The DLL takes its heap from msvcrt.dll; counting functions put into its
// import table in place of malloc, calloc and realloc see every request.
namespace heap {
std::uint64_t g_count = 0;
void* (*g_malloc)(size_t) = nullptr;
void* (*g_calloc)(size_t, size_t) = nullptr;
void* (*g_realloc)(void*, size_t) = nullptr;

void* CountingMalloc(size_t n) {
    ++g_count;
    return g_malloc(n);
}
void* CountingCalloc(size_t k, size_t n) {
    ++g_count;
    return g_calloc(k, n);
}
void* CountingRealloc(void* p, size_t n) {
    ++g_count;
    return g_realloc(p, n);
}

struct ImportDescriptor {
    std::uint32_t names; // the names, by which the slots are matched
    std::uint32_t timeDateStamp;
    std::uint32_t forwarderChain;
    std::uint32_t dllName;
    std::uint32_t slots; // the addresses the DLL calls through
};

template <class Fn> void Replace(void** slot, Fn counting, Fn& original) {
    unsigned long old = 0;
    VirtualProtect(slot, sizeof *slot, win32::kPageReadWrite, &old);
    original = reinterpret_cast<Fn>(*slot);
    *slot = reinterpret_cast<void*>(counting);
    VirtualProtect(slot, sizeof *slot, old, &old);
}

// True when all three were found and replaced.
bool CountRequestsOf(void* module) {
    unsigned char* base = static_cast<unsigned char*>(module);
    std::uint32_t peOffset = 0;
    __builtin_memcpy(&peOffset, base + 0x3C, 4);
    const unsigned char* optional = base + peOffset + 24;
    std::uint16_t magic = 0;
    __builtin_memcpy(&magic, optional, 2);
    // The data directories follow the optional header's fixed part; the
    // import table is the second.
    const std::uint32_t directories = magic == 0x20B ? 112 : 96;
    std::uint32_t importRva = 0;
    __builtin_memcpy(&importRva, optional + directories + 8, 4);
    int replaced = 0;
    for (auto* d = reinterpret_cast<ImportDescriptor*>(base + importRva); d->dllName != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->dllName), "msvcrt.dll") != 0) {
            continue;
        }
        auto* names = reinterpret_cast<std::uintptr_t*>(base + d->names);
        auto* slots = reinterpret_cast<void**>(base + d->slots);
        for (; *names != 0; ++names, ++slots) {
            if ((*names >> (8 * sizeof(std::uintptr_t) - 1)) != 0) {
                continue; // by ordinal
            }
            const char* name = reinterpret_cast<const char*>(base + *names + 2);
            if (strcmp(name, "malloc") == 0) {
                Replace(slots, &CountingMalloc, g_malloc);
                ++replaced;
            } else if (strcmp(name, "calloc") == 0) {
                Replace(slots, &CountingCalloc, g_calloc);
                ++replaced;
            } else if (strcmp(name, "realloc") == 0) {
                Replace(slots, &CountingRealloc, g_realloc);
                ++replaced;
            }
        }
    }
    return replaced == 3;
}
} // namespace heap

// [SECTION] Cases ----------------------------------------------------------------------------
bool g_hostDeleteCalled = false;

// Export lookups, the one client, and the slots that take no game: the
// destructor slot, called plainly and through delete, deletes nothing.
void Slots(const Module& m) {
    IMiniGameClient* c = m.getClient();
    CHECK(c != nullptr);
    CHECK(m.getClient() == c);
    CHECK(c->QueryFlag());
    c->~IMiniGameClient();
    delete c;
    CHECK(!g_hostDeleteCalled);
    CHECK(m.getClient() == c);
    c = StartRecorded(m, 3);
    CHECK(g_host.loads == 41);
    CHECK(c->Update(1.0 / 60.0));
    CHECK(c->RenderFrame());
    CHECK(c->QueryFlag());
    CHECK(g_host.byPosition[4] > 10);
}

struct CatalogueRow {
    int row;
    const char* path;
    int mode;
    float frame[8]; // frame width, height, origin x, y, region left, top, right, bottom
    int columns, rows;
};

// Rows with every kind of value: whole-image sizes, mode 2, an origin at the
// feet, regions short of the sheet's edge.
constexpr CatalogueRow kRows[] = {
    {0, "Media\\Mouse_Pointer.dds", 0, {-1, -1, 0, 0, 0, 0, 1, 1}, 1, 1},
    {1, "Media\\Button_Exit2.dds", 0, {47, 47, 0, 0, 0, 0, 1, 1}, 1, 2},
    {2, "Media\\KV_Background03.dds", 2, {192, 192, 0, 0, 0, 0, 1, 1}, 1, 1},
    {8, "Media\\KV_Tobrin.dds", 0, {200, 128, 0, 128, 0, 0, 0.9766f, 1}, 5, 8},
    {14, "Media\\Gobbler_Pirate.dds", 0, {160, 160, 0, 160, 0, 0, 0.9375f, 0.9375f}, 6, 3},
    {17, "Media\\KV_Arrow.dds", 0, {48, 16, 5, 8, 0, 0, 1, 1}, 1, 1},
    {30, "Media\\Background07.dds", 2, {512, 512, 0, 0, 0, 0, 1, 1}, 1, 1},
    {40, "Media\\Heart.dds", 0, {24, 24, 12, 12, 0, 0, 1, 1}, 1, 1},
};

// The 41 loads in order, ids kept, every argument where it belongs; then the
// music. (The scripted case holds all 41 against the Linux module's.)
void Catalogue(const Module& m) {
    StartRecorded(m, 3);
    int loads = 0;
    for (int k = 0; k < g_host.count; ++k) {
        const CallRecord& r = g_records[k];
        if (r.position != 1) {
            continue;
        }
        CHECK(r.i[3] == loads + 1);
        const std::string& path = g_host.TextOf(r);
        CHECK(path.size() > 10 && __builtin_memcmp(path.c_str(), "Media\\", 6) == 0);
        CHECK(strcmp(path.c_str() + path.size() - 4, ".dds") == 0);
        ++loads;
    }
    CHECK(loads == 41);
    for (const CatalogueRow& want : kRows) {
        const CallRecord& r = g_records[want.row];
        CHECK(r.position == 1 && g_host.TextIs(r, want.path));
        CHECK(r.i[0] == want.mode && r.i[1] == want.columns && r.i[2] == want.rows);
        for (int k = 0; k < 8; ++k) {
            CHECK(r.f[k] == want.frame[k]);
        }
    }
    const CallRecord* music = Find(41, 13, -1);
    CHECK(music != nullptr && g_host.TextIs(*music, "Media\\Music_01.mp3") && music->f[0] == 1000.0f);
}

bool IsSprite(const CallRecord* r, float x, float y) {
    return r != nullptr && r->f[0] == x && r->f[1] == y && r->colour == 0xFFFFFFFFu && r->f[2] == 0.0f &&
           r->f[3] == 1.0f && r->f[4] == 1.0f && r->f[5] == 0.0f && r->f[6] == 0.0f && r->f[7] == 1.0f &&
           r->f[8] == 1.0f;
}

// One frame: the view clipped, the hero at his place, the HUD's score text
// and three hearts, the exit button, and the pointer last.
void FirstFrame(const Module& m) {
    IMiniGameClient* c = StartRecorded(m, 2);
    const int start = g_host.count;
    CHECK(c->Update(1.0 / 60.0));
    CHECK(c->RenderFrame());
    const CallRecord& first = g_records[start];
    CHECK(first.position == 10 && first.i[0] == 96 && first.i[1] == 70 && first.i[2] == 706 && first.i[3] == 527);
    CHECK(IsSprite(Find(start, 4, 9), 180.0f, 395.0f));
    const CallRecord* score = nullptr;
    for (int k = start; k < g_host.count; ++k) {
        if (g_records[k].position == 11 && g_host.TextIs(g_records[k], "MinigamesCommon_Ravelmoor_Score|0")) {
            score = &g_records[k];
        }
    }
    CHECK(score != nullptr && score->f[0] == 480.0f && score->f[1] == 546.0f && score->f[2] == 500.0f &&
          score->f[3] == 200.0f && score->i[0] == 0 && score->colour == 0xFF000000u);
    const CallRecord* heart = Find(start, 4, 41);
    CHECK(IsSprite(heart, 255.0f, 563.0f));
    CHECK(heart != nullptr && IsSprite(heart + 1, 285.0f, 563.0f) && IsSprite(heart + 2, 315.0f, 563.0f));
    const CallRecord* size = Find(start, 2, 2);
    CHECK(size != nullptr && IsSprite(size + 1, 733.0f, 544.0f) && size[1].i[0] == 2 && size[1].i[1] == 0);
    const CallRecord& last = g_records[g_host.count - 1];
    CHECK(last.position == 4 && last.i[0] == 1);
}

// A left press on the 47 px button, edges included, hands back 0; anything
// else does not.
void ExitButton(const Module& m) {
    struct Press {
        std::uint32_t message;
        std::int32_t x, y;
        bool ends;
    };
    constexpr Press kPresses[] = {
        {kMessageLeftPress, 750, 560, true},  {kMessageLeftPress, 733, 544, true},
        {kMessageLeftPress, 779, 590, true},  {kMessageLeftPress, 780, 560, false},
        {kMessageLeftPress, 750, 543, false}, {kMessageRightPress, 750, 560, false},
        {kMessageMouseMove, 750, 560, false},
    };
    IMiniGameClient* c = StartRecorded(m, 4);
    CHECK(c->Update(1.0 / 60.0));
    CHECK(c->RenderFrame());
    for (const Press& p : kPresses) {
        g_host.endGames = 0;
        g_host.lastScore = -1;
        CHECK(c->HandleMouse(p.message, 0, p.x, p.y));
        if (p.ends) {
            CHECK(g_host.endGames == 1 && g_host.lastScore == 0);
        } else {
            CHECK(g_host.endGames == 0);
        }
    }
}

struct StringCount {
    int inlineForm = 0;
    int heapForm = 0;
    int bad = 0;
    bool blackInline = false; // "Media\Black.dds", 15 characters
    bool shipOnHeap = false;  // "Media\Ship01.dds", 16
} g_strings;

// Microsoft's rules for a string: inline (capacity 15, text at the start of
// the object) while it fits, else on the heap; NUL-terminated either way.
void CheckString(const std::string& s) {
    const char* object = reinterpret_cast<const char*>(&s);
    const char* text = s.data();
    const bool inlineForm = s.capacity() < 16;
    bool ok = text[s.size()] == '\0' && strlen(text) == s.size() && s.capacity() >= s.size();
    if (inlineForm) {
        ok = ok && s.capacity() == 15 && text == object;
        ++g_strings.inlineForm;
    } else {
        ok = ok && s.size() >= 16 && (text + s.size() < object || text >= object + sizeof s);
        ++g_strings.heapForm;
    }
    if (!ok) {
        ++g_strings.bad;
        printf("  malformed string of size %u\n", static_cast<unsigned>(s.size()));
    }
    if (strcmp(text, "Media\\Black.dds") == 0) {
        g_strings.blackInline = inlineForm;
    }
    if (strcmp(text, "Media\\Ship01.dds") == 0) {
        g_strings.shipOnHeap = !inlineForm;
    }
}

// Every string of start-up and a thousand scripted frames in its proper form.
void Strings(const Module& m) {
    g_hashing.onString = CheckString;
    m.setSeed(5);
    IMiniGameClient* c = m.getClient();
    CHECK(c->Initialize(&g_hashing, 0, 0));
    for (int f = 0; f < 1000; ++f) {
        scripted::Events(c, g_hashing, f);
        c->Update(1.0 / 60.0);
        c->RenderFrame();
    }
    printf("  %d inline, %d on the heap\n", g_strings.inlineForm, g_strings.heapForm);
    CHECK(g_strings.bad == 0);
    CHECK(g_strings.inlineForm > 1000 && g_strings.heapForm > 40);
    CHECK(g_strings.blackInline);
    CHECK(g_strings.shipOnHeap);
}

// Start-up fills the sound table from the heap (which shows the count works);
// after it, a long scripted game asks for nothing.
void Allocation(const Module& m) {
    if (!heap::CountRequestsOf(m.handle)) {
        Check(false, "malloc, calloc and realloc are all in the DLL's import table", __LINE__);
        return;
    }
    m.setSeed(scripted::kSeed);
    IMiniGameClient* c = m.getClient();
    CHECK(c->Initialize(&g_hashing, 0, 0));
    const std::uint64_t atStartUp = heap::g_count;
    heap::g_count = 0;
    for (int f = 0; f < scripted::kFrames; ++f) {
        scripted::Events(c, g_hashing, f);
        c->Update(scripted::FrameTime(f));
        c->RenderFrame();
    }
    c->HandleMouse(kMessageLeftPress, 0, 750, 560);
    printf("  %u heap requests in Initialize, %u in %d frames after it\n", static_cast<unsigned>(atStartUp),
           static_cast<unsigned>(heap::g_count), scripted::kFrames);
    CHECK(atStartUp > 0);
    CHECK(heap::g_count == 0);
}

void Scripted(const Module& m) {
    const auto save = reinterpret_cast<SaveMiniGameStateFn>(GetProcAddress(m.handle, RAVELMOOR_SAVE_STATE_SYMBOL));
    CHECK(save != nullptr);
    scripted::Play(m.getClient(), m.setSeed, g_hashing, save);
}

// [SECTION] Savestates -----------------------------------------------------------------------
// A state saved after ten seconds of the scripted game, loaded again after
// five more, gives the very host calls of those five seconds once more; a
// state with a flipped byte is refused.
constexpr int kAfterCapacity = 60000;
std::uint8_t g_state[16384];
CallRecord g_after[kAfterCapacity];

void PlayScripted(IMiniGameClient* c, int from, int to) {
    for (int f = from; f < to; ++f) {
        scripted::Events(c, g_host, f);
        c->Update(scripted::FrameTime(f));
        c->RenderFrame();
    }
}

void Savestate(const Module& m) {
    const auto save = reinterpret_cast<SaveMiniGameStateFn>(GetProcAddress(m.handle, RAVELMOOR_SAVE_STATE_SYMBOL));
    const auto load = reinterpret_cast<LoadMiniGameStateFn>(GetProcAddress(m.handle, RAVELMOOR_LOAD_STATE_SYMBOL));
    if (save == nullptr || load == nullptr) {
        Check(false, "the DLL exports SaveMiniGameState and LoadMiniGameState", __LINE__);
        return;
    }
    IMiniGameClient* c = StartRecorded(m, scripted::kSeed);
    PlayScripted(c, 0, 600);
    const std::size_t size = save(nullptr, 0);
    CHECK(size > 16 && size <= sizeof g_state);
    if (size <= 16 || size > sizeof g_state) {
        return;
    }
    g_state[0] = 0;
    CHECK(save(g_state, size - 1) == size && g_state[0] == 0); // too small a buffer: nothing written
    CHECK(save(g_state, sizeof g_state) == size);
    g_host.ClearCalls();
    PlayScripted(c, 600, 900);
    const int n = g_host.count;
    CHECK(n > 0 && n <= kAfterCapacity);
    if (n <= 0 || n > kAfterCapacity) {
        return;
    }
    __builtin_memcpy(g_after, g_records, sizeof(CallRecord) * static_cast<std::size_t>(n));
    g_state[size / 2] ^= 0x40;
    CHECK(!load(g_state, size));
    g_state[size / 2] ^= 0x40;
    CHECK(load(g_state, size));
    g_host.ClearCalls();
    PlayScripted(c, 600, 900);
    printf("  a state of %u bytes; %d host calls after it, the same %d after loading it\n", static_cast<unsigned>(size),
           n, g_host.count);
    CHECK(g_host.count == n);
    CHECK(g_host.count == n &&
          __builtin_memcmp(g_after, g_records, sizeof(CallRecord) * static_cast<std::size_t>(n)) == 0);
}

// [SECTION] Speed ----------------------------------------------------------------------------
constexpr int kSpeedFrames = 3600;
constexpr int kSpeedRounds = 7;
int g_frameStart[kSpeedFrames + 1];
IMiniGameHost* volatile g_replayTarget = &g_host;

void PlayFrames(IMiniGameClient* c, bool mark) {
    for (int f = 0; f < kSpeedFrames; ++f) {
        if (mark) {
            g_frameStart[f] = g_host.count;
        }
        scripted::Events(c, g_host, f);
        c->Update(1.0 / 60.0);
        c->RenderFrame();
    }
    if (mark) {
        g_frameStart[kSpeedFrames] = g_host.count;
    }
}

// The scripted game's frames through the DLL into a host that only counts,
// against the same frames' recorded calls played straight into that host.
// The best of several rounds, each from a freshly loaded DLL.
void Speed(const char* path, Module& m) {
    IMiniGameClient* c = StartRecorded(m, scripted::kSeed);
    PlayFrames(c, true);
    const int recorded = g_frameStart[kSpeedFrames] - g_frameStart[0];
    CHECK(g_host.count < kRecordCapacity);
    double bestFrames = 1e30;
    double bestReplay = 1e30;
    for (int round = 0; round < kSpeedRounds; ++round) {
        FreeLibrary(m.handle);
        if (!Load(path, m)) {
            Check(false, "the DLL loads again", __LINE__);
            return;
        }
        g_host.Restart();
        g_host.keep = false;
        m.setSeed(scripted::kSeed);
        c = m.getClient();
        c->Initialize(&g_host, 0, 0);
        double t = win32::Now();
        PlayFrames(c, false);
        const double frames = win32::Now() - t;
        CHECK(g_host.calls >= static_cast<std::uint64_t>(recorded));
        t = win32::Now();
        g_host.Replay(g_replayTarget, g_frameStart[0], g_frameStart[kSpeedFrames]);
        const double replay = win32::Now() - t;
        bestFrames = frames < bestFrames ? frames : bestFrames;
        bestReplay = replay < bestReplay ? replay : bestReplay;
    }
    const double frameNs = bestFrames / kSpeedFrames * 1e9;
    const double replayNs = bestReplay / kSpeedFrames * 1e9;
    printf("  %d frames, %.1f host calls a frame\n", kSpeedFrames, static_cast<double>(recorded) / kSpeedFrames);
    printf("  frame %.0f ns, call stream %.0f ns, ratio %.2f (goal: at most 2)\n", frameNs, replayNs,
           frameNs / replayNs);
}

struct Case {
    const char* name;
    void (*run)(const Module& m);
};
constexpr Case kCases[] = {
    {"slots", Slots},     {"catalogue", Catalogue},   {"first-frame", FirstFrame}, {"exit-button", ExitButton},
    {"strings", Strings}, {"allocation", Allocation}, {"scripted", Scripted},      {"savestate", Savestate},
};
} // namespace

// The client is static and its destructor slot deletes nothing, so the host's
// own operator delete is never asked for it.
void operator delete(void*) noexcept {
    g_hostDeleteCalled = true;
}
void operator delete(void*, size_t) noexcept {
    g_hostDeleteCalled = true;
}

// [SECTION] Entry ----------------------------------------------------------------------------
int main() {
    _setmode(1, win32::kBinaryMode);
    int argc = 0;
    char** argv = nullptr;
    win32::Arguments(argc, argv);
    if (argc != 3) {
        printf("usage: ravelmoor-wine-tests.exe DLL CASE (slots, catalogue, first-frame, exit-button, strings, "
               "allocation, scripted, savestate, speed)\n");
        exit(2);
    }
    Module m;
    if (!Load(argv[1], m)) {
        exit(1);
    }
    const char* name = argv[2];
    bool found = false;
    if (strcmp(name, "speed") == 0) {
        Speed(argv[1], m);
        found = true;
    }
    for (const Case& k : kCases) {
        if (strcmp(name, k.name) == 0) {
            k.run(m);
            found = true;
        }
    }
    if (!found) {
        printf("no case %s\n", name);
        exit(2);
    }
    // The scripted case's output is compared whole: no verdict line there.
    if (strcmp(name, "scripted") != 0) {
        printf(g_failures == 0 ? "%s: passed\n" : "%s: FAILED\n", name);
    }
    exit(g_failures == 0 ? 0 : 1);
}
