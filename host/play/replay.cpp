// Replay files: reading them strictly, writing them as a run goes, playing
// them back, and the hash of the host calls that the checks hold.
//
// [SECTION] Reading
// [SECTION] Writing
// [SECTION] Playing back
// [SECTION] The hash of the host calls
#include "play/replay.h"

#include "media/kept_file.h"
#include "media/text_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "module/recording_host.h"
#include "ravelmoor/minigame.h"

namespace {
// The reader checks the first line against these two and the writer prints them, so a change to
// either makes earlier recordings unreadable.
constexpr const char* kHeader = "ravelmoor-replay";
constexpr int kVersion = 1;

// Accepts plain decimal only, and only when the whole word is used up and the value lies in [low,
// high]. On failure `out` keeps its value, so a caller can test the same word against a second
// range.
bool WholeNumber(const std::string& s, long long low, long long high, long long& out) {
    if (s.empty() || s.size() > 20) {
        // Twenty characters hold any 64-bit value with its sign, so a longer word is refused
        // before it is converted.
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno alone and does not clear it, so it must be zero
    // before the call.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll would also take leading blanks or a '+', which the test of the first character rules
    // out. A lone "-" converts nothing and leaves `end` on the '-', so it fails too.
    if (errno != 0 || *end != '\0' || v < low || v > high ||
        !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) {
        return false;
    }
    out = v;
    return true;
}

bool IsKeyMessage(long long m) {
    return m == kMessageKeyDown || m == kMessageKeyUp;
}

bool IsMouseMessage(long long m) {
    return m == kMessageMouseMove || m == kMessageLeftPress || m == kMessageLeftRelease || m == kMessageRightPress ||
           m == kMessageRightRelease;
}

// Base64 with the standard alphabet and padding, for the states a replay carries.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into the low 24 bits of `v`, then takes four 6-bit groups from the top down.
// One byte 0x4D gives v = 0x4D0000, groups 19 and 16, hence "TQ==".
std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // Rounded up to whole groups of four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        v |= n > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0;
        v |= n > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // n bytes fill n + 1 characters, and the rest of the group is padding: n = 2 gives
            // three characters and one '='.
            out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 0x3F] : '=';
        }
    }
    return out;
}

// Strict decoding: whole groups of four, no blanks, and padding only as the last one or two
// characters of the text. Empty text decodes to no bytes and succeeds. After a failure `out` may
// hold the bytes of earlier groups, so it must not be used.
bool FromBase64(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    if (text.size() % 4 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // strchr also finds the terminating zero of the alphabet, so without this test a zero
            // character would count as digit 64.
            const char* at = c != '\0' ? std::strchr(kBase64, c) : nullptr;
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else if (at == nullptr || pad > 0) {
                // An '=' anywhere but in those last two places lands here, since it is not in the
                // alphabet, and so does a digit that follows padding.
                return false;
            } else {
                v |= static_cast<std::uint32_t>(at - kBase64) << (18 - 6 * k);
            }
        }
        // The cast keeps the low 8 bits, so no mask is needed. Each '=' takes one byte off the
        // group: "TQ==" has pad = 2 and gives the single byte 0x4D.
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) {
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        if (pad < 1) {
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return true;
}

// The checksum word in a state's header.
std::uint32_t HeaderChecksum(const std::vector<std::uint8_t>& state) {
    // The word is stored low byte first in bytes 12 to 15: 78 56 34 12 reads as 0x12345678. A
    // state that ends sooner gives a partial value instead of a read past its end, so callers must
    // check for 16 bytes themselves.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && 12 + i < state.size(); ++i) {
        v |= static_cast<std::uint32_t>(state[12 + i]) << (8 * i);
    }
    return v;
}

// Runs of blanks count as one separator, and a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}
} // namespace

// [SECTION] Reading -------------------------------------------------------------------------
bool ParseReplay(const std::string& text, const std::string& name, Replay& out, std::string& error) {
    // Starts from an empty replay whatever the caller passed in. Lines are stored as they are
    // read, so after a failure `out` holds a part of the file and must not be played.
    out = Replay{};
    int line = 0;
    // `line` is captured by reference: the message names the line being read, unless the caller
    // sets `line` to another one first.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(line) + ": " + why;
        return false;
    };
    // Events may come for the frame after the last.
    constexpr long long kMaxFrame = kReplayMostFrames + 1;
    const std::string beyond = "beyond the most a replay may hold (" + std::to_string(kReplayMostFrames) + " frames, " +
                               kReplayMostFramesText + ")";
    bool haveSeed = false, ended = false;
    long lastFrame = 0;     // of the lines so far, to keep them in order
    long lastTimeFrame = 0; // of the last dt line
    // Kept apart from the dt and check frames because an event may lie one frame beyond the end
    // and those may not.
    long lastEventFrame = 0;
    int eventLine = 0;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::vector<std::string> w = Words(raw);
        // Tested before blank lines and comments are skipped, so the header must be the very first
        // line.
        if (line == 1) {
            long long version = 0;
            if (w.size() != 2 || w[0] != kHeader) {
                return fail(std::string("not a replay file: the first line must be \"") + kHeader + " " +
                            std::to_string(kVersion) + "\"");
            }
            if (!WholeNumber(w[1], 0, 1 << 30, version) || version != kVersion) {
                return fail("replay version " + w[1] + " is not one this player reads (it reads version " +
                            std::to_string(kVersion) + ")");
            }
            continue;
        }
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        // Blank lines and comments have been skipped by now, so they may still follow the end
        // line.
        if (ended) {
            return fail("\"" + w[0] + "\" after the end line");
        }
        const std::string& what = w[0];
        // Every line but seed and end starts with its frame, in order.
        long frame = 0;
        if (what == "dt" || what == "key" || what == "mouse" || what == "check" || what == "state") {
            long long f = 0;
            // This range is tried first only to give a better message: 864002 is told it is beyond
            // the limit, while 0 or "abc" falls through to the general complaint below.
            if (w.size() >= 2 && WholeNumber(w[1], kMaxFrame + 1, 1LL << 62, f)) {
                return fail("frame " + w[1] + " is " + beyond);
            }
            if (w.size() < 2 || !WholeNumber(w[1], 1, kMaxFrame, f)) {
                return fail(what + " needs a frame number from 1, not \"" + (w.size() < 2 ? "" : w[1]) + "\"");
            }
            frame = static_cast<long>(f);
            // Equal frames pass, as a frame may have a dt line, a check and many events. The order
            // matters because ReplayCursor walks each list forwards only.
            if (frame < lastFrame) {
                return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame) +
                            ": lines must go in frame order");
            }
            if (!haveSeed) {
                return fail("the seed line must come before the frames");
            }
            lastFrame = frame;
        }
        if (what == "seed") {
            long long seed = 0;
            if (haveSeed) {
                return fail("a second seed line");
            }
            if (w.size() != 2 || !WholeNumber(w[1], 0, 0xFFFFFFFFLL, seed)) {
                return fail("seed needs a whole number from 0 to 4294967295");
            }
            out.seed = static_cast<std::uint32_t>(seed);
            haveSeed = true;
        } else if (what == "dt") {
            char* end = nullptr;
            // `end` stays null unless there are three words. The size test below comes first for
            // that reason, so that `*end` is read only after strtod has set it.
            const double s = w.size() == 3 ? std::strtod(w[2].c_str(), &end) : -1.0;
            // strtod also reads "inf" and "nan", which isfinite turns away.
            if (w.size() != 3 || *end != '\0' || !std::isfinite(s) || s < 0) {
                return fail("dt needs a frame and a time in seconds, 0 or more");
            }
            // A time holds until the next dt line, so one for frame 1 is enough to give every
            // later frame an elapsed time.
            if (out.times.empty() && frame != 1) {
                return fail("the first dt line is for frame " + std::to_string(frame) + "; it must be for frame 1");
            }
            if (!out.times.empty() && frame == lastTimeFrame) {
                return fail("a second dt line for frame " + std::to_string(frame));
            }
            out.times.push_back(ReplayTime{frame, s});
            lastTimeFrame = frame;
        } else if (what == "key") {
            long long message = 0, key = 0;
            if (w.size() != 4 || !WholeNumber(w[2], 0, 0xFFFFFFFFLL, message) || !IsKeyMessage(message) ||
                !WholeNumber(w[3], 0, 255, key)) {
                return fail("key needs a frame, a message (256 press, 257 release) and a key code from 0 to 255");
            }
            // The limit covers key, mouse and state events together, as they share one list.
            if (out.events.size() >= kReplayMostEvents) {
                return fail("more than " + std::to_string(kReplayMostEvents) +
                            " key and mouse events, the most a replay may hold");
            }
            out.events.push_back(ReplayEvent{ReplayEvent::Key, frame, static_cast<std::uint32_t>(message),
                                             static_cast<std::uint32_t>(key), 0, 0});
            lastEventFrame = frame;
            eventLine = line;
        } else if (what == "mouse") {
            long long message = 0, x = 0, y = 0;
            // The bounds on x and y are those of a 32-bit integer, so the casts below lose
            // nothing.
            if (w.size() != 5 || !WholeNumber(w[2], 0, 0xFFFFFFFFLL, message) || !IsMouseMessage(message) ||
                !WholeNumber(w[3], INT32_MIN, INT32_MAX, x) || !WholeNumber(w[4], INT32_MIN, INT32_MAX, y)) {
                return fail("mouse needs a frame, a message (512 move, 513 and 514 left, 516 and 517 right) and "
                            "whole x and y");
            }
            if (out.events.size() >= kReplayMostEvents) {
                return fail("more than " + std::to_string(kReplayMostEvents) +
                            " key and mouse events, the most a replay may hold");
            }
            out.events.push_back(ReplayEvent{ReplayEvent::Mouse, frame, static_cast<std::uint32_t>(message), 0,
                                             static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
            lastEventFrame = frame;
            eventLine = line;
        } else if (what == "state") {
            char* end = nullptr;
            const unsigned long checksum = w.size() >= 3 ? std::strtoul(w[2].c_str(), &end, 16) : 0;
            // The word count is tested first, because `w[2]` and `end` can be used only with three
            // words or more. Eight hex digits fit 32 bits, so the cast below drops nothing.
            if (w.size() < 3 || w.size() > 4 || w[2].size() != 8 || *end != '\0' || w[2][0] == '-' || w[2][0] == '+') {
                return fail("state needs a frame, 8 hex digits of the state's checksum and, for a state the run "
                            "loaded from a file, the state in base64");
            }
            if (out.events.size() >= kReplayMostEvents) {
                return fail("more than " + std::to_string(kReplayMostEvents) + " events, the most a replay may hold");
            }
            ReplayEvent e;
            e.kind = ReplayEvent::State;
            e.frame = frame;
            e.checksum = static_cast<std::uint32_t>(checksum);
            if (w.size() == 4) {
                // A carried state must decode, must have the line's checksum in its own header,
                // and must be long enough to hold that whole word.
                if (!FromBase64(w[3], e.state) || HeaderChecksum(e.state) != e.checksum || e.state.size() < 16) {
                    return fail("the state carried here is not base64 of a state with checksum " + w[2]);
                }
            } else {
                // A bare checksum means the state has to be found among those the run went
                // through. RunDriver::startGame passes this flag on when it starts the states, so
                // a replay without it need not ask for them.
                out.rewinds = true;
            }
            out.events.push_back(std::move(e));
            lastEventFrame = frame;
            eventLine = line;
        } else if (what == "check") {
            char* end = nullptr;
            const std::uint64_t h = w.size() == 3 ? std::strtoull(w[2].c_str(), &end, 16) : 0;
            if (w.size() != 3 || w[2].size() != 16 || *end != '\0' || w[2][0] == '-' || w[2][0] == '+') {
                return fail("check needs a frame and 16 hex digits");
            }
            // Checks are stored in frame order, so comparing with the last one finds any
            // duplicate.
            if (!out.checks.empty() && out.checks.back().frame == frame) {
                return fail("a second check for frame " + std::to_string(frame));
            }
            // The line number is kept so that a run that differs here can name the check's place
            // in the file.
            out.checks.push_back(ReplayCheck{frame, h, line});
        } else if (what == "end") {
            long long frames = 0;
            if (w.size() == 2 && WholeNumber(w[1], kReplayMostFrames + 1, 1LL << 62, frames)) {
                return fail("end " + w[1] + " is " + beyond);
            }
            if (w.size() != 2 || !WholeNumber(w[1], 0, kReplayMostFrames, frames)) {
                return fail("end needs the number of frames played");
            }
            if (!haveSeed) {
                return fail("no seed line before the end");
            }
            out.frames = static_cast<long>(frames);
            // A replay of no frames needs no dt line.
            if (out.frames > 0 && out.times.empty()) {
                return fail("no dt line: frame 1 has no elapsed time");
            }
            // Both lists are in frame order, so their last entries are the furthest. With "end
            // 100" a dt line or check for frame 101 is refused, while an event for 101 is accepted
            // and one for 102 is not.
            const long lastTimedOrChecked = std::max(lastTimeFrame, out.checks.empty() ? 0L : out.checks.back().frame);
            if (lastTimedOrChecked > out.frames) {
                return fail("frame " + std::to_string(lastTimedOrChecked) + " lies beyond the end after " +
                            std::to_string(out.frames) + " frames");
            }
            // Events that came after the last frame are delivered after it.
            if (lastEventFrame > out.frames + 1) {
                // The message should point at the event that is too late, not at the end line
                // where this is noticed.
                line = eventLine;
                return fail("an event for frame " + std::to_string(lastEventFrame) + " lies beyond the end after " +
                            std::to_string(out.frames) + " frames");
            }
            ended = true;
        } else {
            return fail("unknown line \"" + what + "\" (seed, dt, key, mouse, state, check or end)");
        }
    }
    // An empty text never enters the loop, so `line` is set to 1 to keep the message's form.
    if (line == 0) {
        line = 1;
        return fail("an empty file, not a replay");
    }
    // The end line is what shows that the recording was finished, so a file without one is refused
    // even if its other lines are good.
    if (!ended) {
        return fail("the file ends without its end line: it was cut short");
    }
    return true;
}

bool ReadReplay(const std::string& path, Replay& out, std::string& error) {
    std::string text, why;
    if (!ReadTextFile(path, kMostReplayFileBytes, text, why)) {
        error = "cannot read replay file " + path + ": " + why;
        return false;
    }
    return ParseReplay(text, path, out, error);
}

// [SECTION] Writing -------------------------------------------------------------------------
bool ReplayWriter::open(const std::string& path, std::uint32_t seed, std::string& error) {
    // Opened and emptied once, with the checks every output has, then streamed
    // to: a second open by name could land on whatever stands there by then.
    std::string why;
    out_.reset(OpenOutputFile(path, why));
    if (out_ == nullptr) {
        error = "cannot write replay file " + path + ": " + why;
        return false;
    }
    path_ = path;
    // The seed goes out at once, because ParseReplay refuses any frame line that comes before it.
    std::fprintf(out_.get(), "%s %d\nseed %" PRIu32 "\n", kHeader, kVersion, seed);
    return true;
}

void ReplayWriter::key(std::uint32_t message, std::uint32_t key) {
    if (isOpen()) {
        // The 0 is a placeholder: the frame is not known until update or finish writes the event.
        // Once the file is closed the call does nothing, so the game can go on after its recording
        // has ended.
        pending_.push_back(ReplayEvent{ReplayEvent::Key, 0, message, key, 0, 0});
    }
}

void ReplayWriter::mouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    if (isOpen()) {
        pending_.push_back(ReplayEvent{ReplayEvent::Mouse, 0, message, 0, x, y});
    }
}

void ReplayWriter::state(std::uint32_t checksum, const std::vector<std::uint8_t>* carried) {
    if (isOpen()) {
        ReplayEvent e;
        e.kind = ReplayEvent::State;
        e.checksum = checksum;
        if (carried != nullptr) {
            // Copied, as the event may wait here after the caller's buffer has changed. An empty
            // state would be written as a bare checksum, which reads back as one to be found in
            // the run itself.
            e.state = *carried;
        }
        pending_.push_back(std::move(e));
    }
}

namespace {
// Writes the waiting events in arrival order under the given frame, ignoring the frame stored in
// them, and empties the list so that none is written twice.
void WriteEvents(std::FILE* out, long frame, std::vector<ReplayEvent>& events) {
    for (const ReplayEvent& e : events) {
        if (e.kind == ReplayEvent::Key) {
            std::fprintf(out, "key %ld %" PRIu32 " %" PRIu32 "\n", frame, e.message, e.key);
        } else if (e.kind == ReplayEvent::Mouse) {
            std::fprintf(out, "mouse %ld %" PRIu32 " %" PRId32 " %" PRId32 "\n", frame, e.message, e.x, e.y);
        } else {
            // Padded with zeros, because the reader insists on exactly eight digits.
            std::fprintf(out, "state %ld %08" PRIx32, frame, e.checksum);
            if (!e.state.empty()) {
                std::fputc(' ', out);
                std::fputs(ToBase64(e.state).c_str(), out);
            }
            std::fputc('\n', out);
        }
    }
    events.clear();
}
} // namespace

void ReplayWriter::update(long frame, double seconds) {
    if (!isOpen()) {
        return;
    }
    // What arrived since the last Update belongs to this one, so it is stamped with this frame.
    WriteEvents(out_.get(), frame, pending_);
    // Written only when it changes: a fixed step costs one line.
    if (!haveTime_ || seconds != lastSeconds_) {
        // Seventeen significant digits bring back the very same double, without which a replayed
        // run could drift from the recorded one.
        std::fprintf(out_.get(), "dt %ld %.17g\n", frame, seconds);
        // Makes sure the first frame gets a line even when its time is 0, the starting value of
        // `lastSeconds_`; the reader needs a dt line for frame 1.
        haveTime_ = true;
        lastSeconds_ = seconds;
    }
}

void ReplayWriter::check(long frame, std::uint64_t hash) {
    if (isOpen()) {
        std::fprintf(out_.get(), "check %ld %s\n", frame, HashText(hash).c_str());
    }
}

bool ReplayWriter::finish(long frames, std::string& error) {
    if (!isOpen()) {
        // With nothing open there is nothing to fail, so a second call after a finished recording
        // also succeeds.
        return true;
    }
    // Events still waiting had no Update after them. After 100 frames they are written for frame
    // 101, the furthest frame the reader allows.
    WriteEvents(out_.get(), frames + 1, pending_);
    std::fprintf(out_.get(), "end %ld\n", frames);
    // Released so that the unique_ptr does not close the file a second time; from here on isOpen()
    // is false.
    std::FILE* f = out_.release();
    // The error flag must be read while the file is still open. fclose writes out what is buffered
    // and can fail by itself, so both results count.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        error = "cannot write replay file " + path_;
        return false;
    }
    return true;
}

// [SECTION] Playing back --------------------------------------------------------------------
double ReplayCursor::seconds(long frame) {
    // Moves on to the last dt line at or before `frame`. With lines for frames 1 and 5, frames 1
    // to 4 get the first time and 5 onwards the second. Frames must be asked for in rising order,
    // as the cursor does not go back.
    while (nextTime_ < replay_.times.size() && replay_.times[nextTime_].frame <= frame) {
        seconds_ = replay_.times[nextTime_++].seconds;
    }
    return seconds_;
}

const ReplayCheck* ReplayCursor::checkAfter(long frame) {
    // Checks for frames already gone by are dropped, so one that was never asked for does not
    // block those after it.
    while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame < frame) {
        ++nextCheck_;
    }
    if (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame == frame) {
        // Each check is handed out once; asking again for the same frame gives null. The pointer
        // leads into the replay itself, which must outlive its use.
        return &replay_.checks[nextCheck_++];
    }
    return nullptr;
}

// [SECTION] The hash of the host calls ------------------------------------------------------
namespace {
// The 64-bit FNV prime, which goes with the offset basis that `hash_` starts from.
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Copies the raw bytes instead of converting the value. On a little-endian machine a 32-bit value
// fills the low half and leaves the high half zero, so a second can be put there with << 32. A
// cast would spread the sign: an int of -1 would set all 64 bits, where this gives 0xFFFFFFFF.
// Floats count by their bits, so 0.0 and -0.0 hash differently.
template <typename T> std::uint64_t Bits(T v) {
    std::uint64_t out = 0;
    static_assert(sizeof(T) <= sizeof out);
    std::memcpy(&out, &v, sizeof v);
    return out;
}
} // namespace

void CallHash::bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        hash_ = (hash_ ^ p[i]) * kFnvPrime;
    }
}

// The recorded checks depend on which fields are hashed, how they are paired and in what order. A
// change to any of these makes existing recordings fail at their first check that follows an
// affected call.
void CallHash::add(const HostCall& c) {
    // Whole words at a time: the same hash on every run, and quick.
    const auto word = [this](std::uint64_t w) { hash_ = (hash_ ^ w) * kFnvPrime; };
    // The operation goes in first, so that two kinds of call carrying equal values still differ.
    word(static_cast<std::uint64_t>(c.op));
    switch (c.op) {
    case HostOp::LoadTexture:
        // The length comes before the characters, which marks where the text stops and the fields
        // after it begin.
        word(c.text.size());
        bytes(c.text.data(), c.text.size());
        word(Bits(c.mode) | Bits(c.texture) << 32);
        word(Bits(c.width) | Bits(c.height) << 32);
        word(Bits(c.originX) | Bits(c.originY) << 32);
        word(Bits(c.left) | Bits(c.top) << 32);
        word(Bits(c.right) | Bits(c.bottom) << 32);
        word(Bits(c.columns) | Bits(c.rows) << 32);
        break;
    case HostOp::GetFrameSize:
        // Shifts bind tighter than |, so each pair is the first value in the low half and the
        // second in the high half.
        word(Bits(c.texture) | static_cast<std::uint64_t>(c.result) << 32);
        word(Bits(c.width) | Bits(c.height) << 32);
        break;
    case HostOp::DrawSprite:
        word(Bits(c.texture) | Bits(c.frame) << 32);
        word(Bits(c.x) | Bits(c.y) << 32);
        word(Bits(c.angle) | Bits(c.colour) << 32);
        word(Bits(c.scaleX) | Bits(c.scaleY) << 32);
        word(Bits(c.u0) | Bits(c.v0) << 32);
        word(Bits(c.u1) | Bits(c.v1) << 32);
        break;
    case HostOp::SetClip:
        word(Bits(c.clip[0]) | Bits(c.clip[1]) << 32);
        word(Bits(c.clip[2]) | Bits(c.clip[3]) << 32);
        break;
    case HostOp::DrawText:
        word(c.text.size());
        bytes(c.text.data(), c.text.size());
        word(Bits(c.x) | Bits(c.y) << 32);
        word(Bits(c.width) | Bits(c.height) << 32);
        word(Bits(c.format) | Bits(c.colour) << 32);
        break;
    case HostOp::PlaySound:
    case HostOp::PlayMusic:
    case HostOp::StopSound:
        word(c.text.size());
        bytes(c.text.data(), c.text.size());
        word(Bits(c.volume));
        break;
    case HostOp::EndGame:
        word(Bits(c.score));
        break;
    default:
        // An operation without a case of its own adds only its number and this field, so nothing
        // else it carries can make a check fail.
        word(Bits(c.reserved));
        break;
    }
}

std::string HashText(std::uint64_t hash) {
    // Sixteen digits and the closing zero. Leading zeros are kept because ParseReplay accepts a
    // check only with all 16: 0x1f is written 000000000000001f.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}
