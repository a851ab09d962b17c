// State files, the quick slot, refusals and the rewind ring.
//
// [SECTION] The module's pair
// [SECTION] State files
// [SECTION] The rewind ring
#include "play/savestates.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "media/kept_file.h"
#include "media/text_file.h"

namespace {
// The header a state starts with: four little-endian words.
constexpr std::size_t kHeaderSize = 16;
// Stored little-endian, so the first four bytes of a state read R, M, S, T in that order.
constexpr std::uint32_t kMagic = 0x54534D52u; // "RMST"
// A state is a few kilobytes; a file far larger is not one.
constexpr std::uintmax_t kLargestStateFile = 1u << 20;

// Assembled byte by byte, so neither the host's byte order nor the alignment of `p` matters; four
// bytes must be readable there.
std::uint32_t WordAt(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

// No bounds check here: callers first make sure that `s` holds at least kHeaderSize bytes.
std::uint32_t Word(const StateBytes& s, std::size_t at) {
    return WordAt(s.data() + at);
}
} // namespace

// [SECTION] The module's pair -----------------------------------------------------------------
bool GameStates::saveInto(StateBytes& out) const {
    if (!*this) {
        return false;
    }
    // A null buffer asks the module only for the size it needs; 0 means there is nothing to save.
    const std::size_t size = save(nullptr, 0);
    if (size == 0) {
        return false;
    }
    out.resize(size);
    // The second call must report the size the first one did. When it does not, `out` stays
    // resized and its contents are not to be used.
    return save(out.data(), out.size()) == size;
}

bool GameStates::loadFrom(const StateBytes& state) const {
    return *this && load(state.data(), state.size());
}

std::uint32_t StateChecksumOf(const StateBytes& state) {
    // The checksum is the header's fourth word, at byte 12. A state too short for a header gives
    // 0, so 0 alone does not prove that a header was read.
    return state.size() >= kHeaderSize ? Word(state, 12) : 0;
}

std::string ChecksumText(std::uint32_t checksum) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(checksum));
    return buf;
}

// [SECTION] State files -----------------------------------------------------------------------
bool ReadStateFile(const std::string& path, StateBytes& out, std::string& error) {
    // A folder, a pipe or a device is named as what it is, and never waited on.
    std::string why;
    std::error_code ec;
    if (!IsRegularFile(path, why)) {
        error = "cannot read state file " + path + ": " + why;
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read state file " + path + ": " + ec.message();
        return false;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kLargestStateFile) {
        error = "state file " + path + " is " + std::to_string(size) + " bytes, far too large to be a state";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(static_cast<std::size_t>(size), 0);
    // Asks for exactly the size measured above: a file that would not open, or shrank in between,
    // fails here instead of leaving a zero-filled tail.
    if (!in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        error = "cannot read state file " + path;
        return false;
    }
    return true;
}

bool WriteStateFile(const std::string& path, const StateBytes& state, std::string& error) {
    // Written as the kept files are: a temporary file beside it, flushed, then renamed over it.
    const std::string_view bytes(reinterpret_cast<const char*>(state.data()), state.size());
    return WriteKeptFile(path, bytes, error, "state file");
}

// The tests run from general to specific, each relying on the one before: the magic vouches for
// the header, the version for the layout, and the sizes come last.
std::string RefusalReason(const StateBytes& state, const StateBytes& own) {
    if (state.size() < kHeaderSize || Word(state, 0) != kMagic) {
        return "not a Ravelmoor state";
    }
    if (own.size() >= kHeaderSize && Word(state, 4) != Word(own, 4)) {
        return "a state of format version " + std::to_string(Word(state, 4)) + "; this game loads version " +
               std::to_string(Word(own, 4));
    }
    // The length must agree twice, with the running game's state and with the size in the state's
    // own header at byte 8.
    if (state.size() != own.size() || Word(state, 8) != state.size()) {
        return "cut short or too long (" + std::to_string(state.size()) + " bytes; a state is " +
               std::to_string(own.size()) + ")";
    }
    return "damaged: the game refuses it";
}

std::string QuickSlotPath() {
    return UserFile("XDG_DATA_HOME", ".local/share", "ravelmoor/states/quick.state");
}

// [SECTION] The rewind ring -------------------------------------------------------------------
void RewindRing::push(const StateBytes& state, const std::string& music) {
    if (state.size() != stateSize_ || block_.empty()) {
        stateSize_ = state.size();
        block_.assign(stateSize_ * kRewindStates, 0);
        music_.assign(kRewindStates, std::string());
        count_ = 0;
    }
    newest_ = count_ == 0 ? 0 : (newest_ + 1) % kRewindStates;
    std::memcpy(block_.data() + newest_ * stateSize_, state.data(), stateSize_);
    music_[newest_] = music; // the same path again reuses the slot's room
    count_ = count_ < kRewindStates ? count_ + 1 : kRewindStates;
}

const std::uint8_t* RewindRing::at(std::size_t fromTop) const {
    // kRewindStates is added before subtracting because the indices are unsigned. With newest_ at
    // 1, fromTop 3 gives (1 + 2400 - 3) % 2400 = slot 2398.
    return block_.data() + ((newest_ + kRewindStates - fromTop) % kRewindStates) * stateSize_;
}

void RewindRing::top(StateBytes& out) const {
    // The ring must not be empty: neither this nor topChecksum looks at count_.
    out.assign(at(0), at(0) + stateSize_);
}

std::uint32_t RewindRing::topChecksum() const {
    return WordAt(at(0) + 12);
}

const std::string& RewindRing::topMusic() const {
    static const std::string kNone;
    return count_ > 0 ? music_[newest_] : kNone;
}

void RewindRing::pop() {
    if (count_ > 0) {
        // Only the indices move, slot 0 stepping back to 2399; the popped bytes stay in the block
        // until a push reuses the slot.
        newest_ = (newest_ + kRewindStates - 1) % kRewindStates;
        --count_;
    }
}

bool RewindRing::popTo(std::uint32_t checksum) {
    // count_ is tested first, so topChecksum is not asked of an empty ring. States newer than the
    // match are gone for good.
    while (count_ > 0 && topChecksum() != checksum) {
        pop();
    }
    return count_ > 0;
}
