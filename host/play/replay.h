// Replay files: what a run handed the game, so that it can be handed over
// again exactly. A replay holds the seed given to SetMiniGameSeed, every key
// and mouse event with the frame it arrived in (delivered before that
// frame's Update), the elapsed time of every frame, and every so often a
// check: a hash of all host calls so far, which is what any host sees of the
// game's state; and every savestate loaded between frames, by its checksum,
// carried in the file when the run got it from outside. The format is text,
// one item a line, described in README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct HostCall;

// A check every this many frames: a second of play at 60 frames a second.
constexpr long kReplayCheckEvery = 60;
// What a replay may hold: four hours of play at 60 frames a second, and a
// million key and mouse events (one every frame for over four hours). A file
// past either is refused before anything is played; a recording stops there.
constexpr long kReplayMostFrames = 864000;
constexpr const char* kReplayMostFramesText = "4 hours at 60 frames a second";
constexpr std::size_t kReplayMostEvents = 1000000;

struct ReplayEvent {
    enum Kind { Key, Mouse, State } kind = Key;
    long frame = 0; // delivered before this frame's Update; frames count from 1
    std::uint32_t message = 0;
    std::uint32_t key = 0;     // key events: the Windows virtual-key code
    std::int32_t x = 0, y = 0; // mouse events: screen position
    // State events: the state's checksum, and the state itself when the run
    // loaded it from outside (a file); empty, it is a state the run itself
    // went through a moment before and can find again in its rewind ring.
    std::uint32_t checksum = 0;
    std::vector<std::uint8_t> state{};
};

struct ReplayCheck {
    long frame = 0; // after this frame's RenderFrame
    std::uint64_t hash = 0;
    int line = 0; // where it stands in the file, for messages
};

struct ReplayTime {
    long frame = 0; // this elapsed time from this frame on, until the next
    double seconds = 0;
};

struct Replay {
    std::uint32_t seed = 0;
    long frames = 0; // frames played, from the end line
    std::vector<ReplayTime> times;
    std::vector<ReplayEvent> events; // in the order they were delivered
    std::vector<ReplayCheck> checks;
    bool rewinds = false; // some state is to be found in the rewind ring
};

// Reads a replay; false with "NAME:LINE: why" in `error` for a file that is
// malformed, cut short, out of order or beyond the bounds above (the file
// itself holds at most kMostReplayFileBytes).
bool ParseReplay(const std::string& text, const std::string& name, Replay& out, std::string& error);
bool ReadReplay(const std::string& path, Replay& out, std::string& error);

// Writes a replay as the run goes. Events wait until their frame's Update,
// so an event that arrives after the last frame is written as one for the
// frame after it.
class ReplayWriter {
public:
    bool open(const std::string& path, std::uint32_t seed, std::string& error);
    bool isOpen() const { return out_ != nullptr; }
    void key(std::uint32_t message, std::uint32_t key);
    void mouse(std::uint32_t message, std::int32_t x, std::int32_t y);
    // A state loaded before the next frame; `carried` is written into the
    // file with it, null for one the run can find again.
    void state(std::uint32_t checksum, const std::vector<std::uint8_t>* carried);
    // Frame `frame` runs its Update with `seconds`.
    void update(long frame, double seconds);
    void check(long frame, std::uint64_t hash);
    // Writes the end line after `frames` frames; false with a reason if the
    // file could not be written.
    bool finish(long frames, std::string& error);

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // The one open of the file, made with the checks every output has.
    std::unique_ptr<std::FILE, CloseFile> out_;
    std::string path_;
    std::vector<ReplayEvent> pending_;
    bool haveTime_ = false;
    double lastSeconds_ = 0;
};

// Plays a replay back: the events and the elapsed time of each frame, and
// the check that falls after it.
class ReplayCursor {
public:
    explicit ReplayCursor(const Replay& replay) : replay_(replay) {}
    // The events of `frame`, in order, then moves past them.
    template <typename Deliver> void deliver(long frame, Deliver&& to) {
        for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame == frame; ++nextEvent_) {
            to(replay_.events[nextEvent_]);
        }
    }
    double seconds(long frame);
    // The check after `frame`, or null.
    const ReplayCheck* checkAfter(long frame);

private:
    const Replay& replay_;
    std::size_t nextEvent_ = 0, nextTime_ = 0, nextCheck_ = 0;
    double seconds_ = 0;
};

// A running hash of every host call: the operation and all it carried, in
// order (64-bit FNV-1a).
class CallHash {
public:
    void add(const HostCall& call);
    std::uint64_t value() const { return hash_; }

private:
    void bytes(const void* data, std::size_t n);
    std::uint64_t hash_ = 14695981039346656037ull;
};

// The 16 hex digits a check is written with.
std::string HashText(std::uint64_t hash);
