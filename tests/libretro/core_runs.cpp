// Plays the frontend core through the test frontend and prints what it
// showed and played as hashes, one line a step, so that two builds of the
// core (Linux and Windows, x64 and x86) can be held against each other line
// by line. Each session: set-up, a game loaded (with no content, with a file
// of a media folder, with a zip pack), frames under a fixed script of
// controller, keyboard and pointer input, a state saved, frames played on,
// the state loaded and the same frames played again, a reset, and the unload.
//
//   ravelmoor_core_runs CORE [MEDIA_FILE] [PACK]
//
// Exits 1 when a session fails on its own terms: a game that does not load,
// a run that sends no picture or not 800 samples, a state refused, or frames
// after a loaded state that are not the frames after its save; or when the
// media folder plays as no content does, or the pack not as its folder.
//
// [SECTION] Hashes
// [SECTION] The script
// [SECTION] A session
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "test_frontend.h"

namespace {
// [SECTION] Hashes ------------------------------------------------------------------------
// FNV-1a over 64 bits, fed whole words: enough to tell two runs apart.
class Hash {
public:
    template <typename T> void add(const std::vector<T>& values) {
        for (const T v : values) {
            add(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(v)));
        }
    }
    void add(std::uint64_t v) {
        value_ ^= v;
        value_ *= 0x100000001B3ull;
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%08lx%08lx", static_cast<unsigned long>(value_ >> 32),
                      static_cast<unsigned long>(value_ & 0xFFFFFFFFu));
        return text;
    }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// [SECTION] The script --------------------------------------------------------------------
constexpr int kWidth = 800, kHeight = 600;
constexpr std::size_t kSamplesPerRun = 800;
// Frames between the lines that name the picture and the sound so far.
constexpr int kCheckEvery = 40;

// One frame's input: held buttons and keys change on the frames that name them.
struct Step {
    int frame;
    enum Kind { kPad, kKey, kPointer } kind;
    unsigned id; // the button, the key code, or 1 for a press
    bool down;
};
// Walk right, jump, strike from the pad and the keyboard, turn back, press
// the pointer on the play field: the game's frame, sound and state all move.
constexpr Step kScript[] = {
    {0, Step::kPad, kJoypadRight, true},
    {50, Step::kPad, kJoypadB, true},
    {52, Step::kPad, kJoypadB, false},
    {90, Step::kPad, kJoypadRight, false},
    {92, Step::kKey, 'd', true},
    {94, Step::kKey, 'd', false},
    {96, Step::kPad, kJoypadY, true},
    {98, Step::kPad, kJoypadY, false},
    {110, Step::kKey, kKeycodeLeft, true},
    {140, Step::kKey, kKeycodeLeft, false},
    {150, Step::kPointer, 1, true},
    {152, Step::kPointer, 1, false},
    {170, Step::kPad, kJoypadX, true},
    {172, Step::kPad, kJoypadX, false},
    {200, Step::kPad, kJoypadRight, true},
    {230, Step::kPad, kJoypadA, true},
    {232, Step::kPad, kJoypadA, false},
    {260, Step::kPad, kJoypadRight, false},
    {262, Step::kKey, kKeycodeSpace, true},
    {264, Step::kKey, kKeycodeSpace, false},
    {280, Step::kPad, kJoypadX, true},
    {282, Step::kPad, kJoypadX, false},
};
// The state is saved after this many frames of the script, then the rest is played twice.
constexpr int kSaveAt = 200, kScriptEnd = 300;

// [SECTION] A session ---------------------------------------------------------------------
class Session {
public:
    Session(const std::string& core, const std::string& name) : f_(core), name_(name) {
        f_.options = {{"ravelmoor_seed", "7"}, {"ravelmoor_controls_hint", "off"}};
    }

    // The first check's picture and sound, which tell one content from another.
    std::string first;

    bool run(const char* content) {
        if (!f_.loadGame(content)) {
            return fail("the game does not load");
        }
        retro_system_av_info av{};
        f_.fn<void (*)(retro_system_av_info*)>("retro_get_system_av_info")(&av);
        line("loaded: " + std::to_string(av.geometry.base_width) + "x" + std::to_string(av.geometry.base_height) +
             ", " + std::to_string(static_cast<long>(av.timing.fps)) + " fps, " +
             std::to_string(static_cast<long>(av.timing.sample_rate)) + " Hz, state " +
             std::to_string(f_.fn<std::size_t (*)()>("retro_serialize_size")()) + " bytes");
        if (!play(0, kSaveAt)) {
            return false;
        }
        const std::vector<std::uint8_t> state = f_.save();
        if (state.empty()) {
            return fail("the state is not saved");
        }
        Hash h;
        h.add(state);
        line("saved at frame " + std::to_string(kSaveAt) + ": " + std::to_string(state.size()) + " bytes " + h.hex());
        played_ = Hash();
        if (!play(kSaveAt, kScriptEnd)) {
            return false;
        }
        const std::string onward = played_.hex();
        if (!f_.load(state)) {
            return fail("the saved state is refused");
        }
        played_ = Hash();
        releaseAll();
        line("state loaded");
        if (!play(kSaveAt, kScriptEnd)) {
            return false;
        }
        if (played_.hex() != onward) {
            return fail("the frames after the loaded state are not those after its save");
        }
        f_.reset();
        releaseAll();
        played_ = Hash();
        line("reset");
        return play(0, 2 * kCheckEvery);
    }

private:
    // Frames [from, to) of the script, a line every kCheckEvery frames.
    bool play(int from, int to) {
        Hash segment;
        for (int frame = from; frame < to; ++frame) {
            for (const Step& s : kScript) {
                if (s.frame == frame) {
                    apply(s);
                }
            }
            f_.run(1);
            if (f_.samples().size() != 2 * kSamplesPerRun) {
                return fail("frame " + std::to_string(frame) + " sent " + std::to_string(f_.samples().size() / 2) +
                            " samples");
            }
            if (f_.picture().empty()) {
                return fail("frame " + std::to_string(frame) + " sent no picture");
            }
            segment.add(f_.samples());
            played_.add(f_.samples());
            if ((frame + 1) % kCheckEvery == 0) {
                Hash picture;
                picture.add(f_.picture());
                played_.add(f_.picture());
                line("frame " + std::to_string(frame + 1) + ": picture " + picture.hex() + ", sound " + segment.hex());
                if (first.empty()) {
                    first = picture.hex() + segment.hex();
                }
                segment = Hash();
            }
        }
        return true;
    }

    void apply(const Step& s) {
        switch (s.kind) {
        case Step::kPad:
            f_.joypad[s.id] = s.down;
            break;
        case Step::kKey:
            f_.key(s.down, s.id);
            break;
        case Step::kPointer:
            f_.pointerX = PointerAt(kWidth / 2, kWidth);
            f_.pointerY = PointerAt(kHeight / 3, kHeight);
            f_.pointerPressed = s.down;
            break;
        }
    }

    // What is held when a state is loaded or the game reset is let go, as at the save.
    void releaseAll() {
        for (const Step& s : kScript) {
            if (s.kind == Step::kKey) {
                f_.key(false, s.id);
            }
        }
        f_.joypad = {};
        f_.pointerPressed = false;
    }

    void line(const std::string& text) { std::printf("%s: %s\n", name_.c_str(), text.c_str()); }
    bool fail(const std::string& why) {
        std::fprintf(stderr, "%s: %s\n", name_.c_str(), why.c_str());
        line("FAILED");
        return false;
    }

    TestFrontend f_;
    std::string name_;
    Hash played_; // everything heard, and the pictures at the checks, since the last state or reset
};

// One session, from the core's set-up to its unload; `first` is its first check.
bool Play(const std::string& core, const char* name, const char* content, std::string& first) {
    Session session(core, name);
    const bool ok = session.run(content);
    first = session.first;
    return ok;
}

// What the core says of itself before any game.
void SetUp(const std::string& core) {
    TestFrontend f(core);
    retro_system_info info{};
    f.fn<void (*)(retro_system_info*)>("retro_get_system_info")(&info);
    std::printf("setup: api %u, %s %s, extensions %s, %s, %s, no game %s, %s options\n",
                f.fn<unsigned (*)()>("retro_api_version")(), info.library_name, info.library_version,
                info.valid_extensions, info.need_fullpath ? "full path" : "data",
                info.block_extract ? "no extract" : "extract", f.supportsNoGame ? "yes" : "no",
                std::to_string(f.declaredOptions.size()).c_str());
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s CORE [MEDIA_FILE] [PACK]\n", argv[0]);
        return 2;
    }
    const std::string core = argv[1];
    try {
        SetUp(core);
        std::string none, folder, pack;
        bool ok = Play(core, "none", nullptr, none);
        if (argc > 2) {
            ok = Play(core, "folder", argv[2], folder) && ok;
            if (folder == none) {
                ok = false;
                std::printf("folder: FAILED, plays as no content does\n");
            }
        }
        if (argc > 3) {
            ok = Play(core, "pack", argv[3], pack) && ok;
            if (pack != folder) {
                ok = false;
                std::printf("pack: FAILED, does not play as its folder\n");
            }
        }
        std::fflush(stdout);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
