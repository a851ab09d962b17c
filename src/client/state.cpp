// Savestates: the whole game written field by field behind a checked header,
// and read back only when every field, and every rule that ties fields
// together, is one the game can hold. A load reads into a spare record first
// and touches the game only once all of it has passed.
//
// [SECTION] Words
// [SECTION] Rows and names, found once
// [SECTION] Rules across fields
// [SECTION] Writer, reader and counter
// [SECTION] Whole state
// [SECTION] Save and load
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "actors/actors.h"
#include "client/client.h"
#include "client/state_crc.h"
#include "client/state_fields.h"

namespace {
int LargestSheet() {
    int n = 0;
    for (const TextureCatalogueRow& row : kTextureCatalogue) {
        n = row.columns * row.rows > n ? row.columns * row.rows : n;
    }
    return n;
}
// The frames of the largest sheet in the catalogue: what an absent actor,
// which is not drawn, may hold. The catalogue is constant, so this is counted
// once, at load.
const int g_mostFrames = LargestSheet();
using namespace state;

// [SECTION] Words ------------------------------------------------------------------------
bool InRange(double v, double lo, double hi) {
    return v >= lo && v <= hi; // false for a NaN
}

void PutWord(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t GetWord(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

// [SECTION] Rows and names, found once ---------------------------------------------------
// A save looks up fourteen texture handles and ninety sequence names. The
// answers are kept: the rows by handle for as long as the session's handles
// stay as they are, the names by the address of their text, which lives and
// stays the same as long as the module does.
constexpr std::uint32_t kLookupSlots = 128; // a power of two, well over what is kept

std::uint32_t SlotOf(std::uint64_t key) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 57); // 7 bits: 0 to 127
}

class RowsByHandle {
public:
    // Rebuilds the rows if the session's handles changed since the last save.
    void Refresh() {
        const TextureId* handles = World().textures;
        if (!built_ || std::memcmp(handles, handles_, sizeof handles_) != 0) {
            Rebuild(handles);
        }
    }
    // The first catalogue row with this handle, as KindOf takes it; -1 for none.
    int RowOf(TextureId id) const {
        if (id == -1) {
            return -1;
        }
        for (std::uint32_t i = SlotOf(static_cast<std::uint32_t>(id));; i = (i + 1) % kLookupSlots) {
            if (slots_[i].row == -1 || slots_[i].id == id) {
                return slots_[i].row;
            }
        }
    }

private:
    struct Slot {
        TextureId id;
        int row; // -1: empty
    };
    void Rebuild(const TextureId* handles) {
        std::memcpy(handles_, handles, sizeof handles_);
        built_ = true;
        for (Slot& slot : slots_) {
            slot = Slot{0, -1};
        }
        for (int row = 0; row < kTextureCount; ++row) {
            if (handles[row] == -1) {
                continue;
            }
            std::uint32_t i = SlotOf(static_cast<std::uint32_t>(handles[row]));
            while (slots_[i].row != -1 && slots_[i].id != handles[row]) {
                i = (i + 1) % kLookupSlots;
            }
            if (slots_[i].row == -1) {
                slots_[i] = Slot{handles[row], row};
            }
        }
    }
    bool built_ = false;
    TextureId handles_[kTextureCount] = {};
    Slot slots_[kLookupSlots] = {};
};

class NamesByText {
public:
    // The index of a name in kSequenceNames, letter case ignored; -1 for none.
    int IndexOf(const char* name) {
        if (name == nullptr) {
            return -1;
        }
        for (std::uint32_t i = SlotOf(reinterpret_cast<std::uintptr_t>(name));; i = (i + 1) % kLookupSlots) {
            if (slots_[i].name == name) {
                return slots_[i].index;
            }
            if (slots_[i].name == nullptr) {
                const int index = Search(name);
                // Half full at most, so that a probe always ends.
                if (kept_ < kLookupSlots / 2) {
                    slots_[i] = Slot{name, index};
                    ++kept_;
                }
                return index;
            }
        }
    }

private:
    struct Slot {
        const char* name; // null: empty
        int index;
    };
    static int Search(const char* name) {
        for (int i = 0; i < kSequenceNameCount; ++i) {
            if (SameName(kSequenceNames[i], name)) {
                return i;
            }
        }
        return -1;
    }
    std::uint32_t kept_ = 0;
    Slot slots_[kLookupSlots] = {};
};

RowsByHandle g_rows;
NamesByText g_names;

// A save walks the sequence names in the same order every time, and a slot's
// name changes only when its sequence is defined again: each place in the
// walk keeps the last name it saw and that name's index.
constexpr int kNamePlaces = 9 * kSequenceSlots; // every actor's slots
struct NamePlace {
    const char* name = nullptr;
    int index = -1;
};
NamePlace g_namePlaces[kNamePlaces];

int IndexAtPlace(int place, const char* name) {
    if (place >= kNamePlaces) {
        return g_names.IndexOf(name);
    }
    NamePlace& kept = g_namePlaces[place];
    if (kept.name != name) {
        kept = NamePlace{name, g_names.IndexOf(name)};
    }
    return kept.index;
}

// [SECTION] Rules across fields --------------------------------------------------------
// The rules of an actor's sequences, judged slot by slot as the walk passes
// them. Sequences are defined into the lowest free slot and freed only all at
// once, so the defined ones come first. A defined one has a name, its frames
// and then only -1, a follow-up among the defined, and a hit frame within its
// frames if it has one; a free one holds nothing at all. Every slot is judged
// without a branch on its contents, as a save judges them every time.
class SequenceRules {
public:
    void Begin(const Actor& a) {
        // Isolene keeps her place at the end of a sequence; only her smile
        // (slot 1) may end without a follow-up, or she would run past her frames.
        isolene_ = KindOf(a) == Kind::Isolene;
        freeSeen_ = false;
        slot_ = 0;
        defined_ = 0;
        furthestNext_ = -1;
    }
    // `listed`: bit f set where the slot's frame f is not -1.
    void Slot(const AnimationSequence& s, std::uint32_t listed) {
        // The frames before the first -1, and only -1 after it.
        const bool listHolds = (listed & (listed + 1)) == 0;
        const bool isDefined = listed != 0;
        // Within the frames of a list that holds: where a frame is listed.
        const bool hitFrameListed = static_cast<std::uint32_t>(s.hitFrame) < kSequenceFrames &&
                                    ((listed >> (static_cast<std::uint32_t>(s.hitFrame) % kSequenceFrames)) & 1u) != 0;
        const bool hitFrameHolds = s.hasHitFrame != 0 ? hitFrameListed : s.hitFrame == -1 && s.attackMask == 0;
        const bool definedHolds =
            s.name != nullptr && hitFrameHolds && !(isolene_ && slot_ != 1 && s.nextSequence == -1) && !freeSeen_;
        const bool freeHolds = s.name == nullptr && s.interruptible == 0 && s.hasHitFrame == 0 && s.hitFrame == -1 &&
                               s.attackMask == 0 && s.frameDuration == 0.0 && s.nextSequence == -1;
        holds &= listHolds && (isDefined ? definedHolds : freeHolds);
        freeSeen_ |= !isDefined;
        defined_ += isDefined ? 1 : 0;
        furthestNext_ = s.nextSequence > furthestNext_ ? s.nextSequence : furthestNext_;
        ++slot_;
    }
    // A slot that holds nothing, as a free one must.
    void Free() {
        freeSeen_ = true;
        ++slot_;
    }
    void End(const Actor& a) {
        holds &= furthestNext_ < defined_ && a.currentSequence < defined_ && a.hitPoints <= a.maxHitPoints;
    }

    bool holds = true;

private:
    bool isolene_ = false;
    bool freeSeen_ = false;
    int slot_ = 0;
    int defined_ = 0;
    int furthestNext_ = -1;
};

// A free slot: no frames, no name, nothing to do.
constexpr AnimationSequence kFreeSequence = {0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, nullptr, 0, -1, 0, 0.0,
                                             -1};
constexpr std::size_t kSequenceBytes = 1 + kSequenceFrames + 1 + 1 + 1 + 1 + 8 + 1;

// Whether a slot is kFreeSequence, judged without a branch (the frame length
// as bits, so that a -0.0 is not taken for it).
[[gnu::always_inline]] inline bool IsFreeSequence(const AnimationSequence& s) {
    std::int32_t frames = -1;
    for (const std::int32_t f : s.frames) {
        frames &= f;
    }
    std::uint64_t duration;
    std::memcpy(&duration, &s.frameDuration, sizeof duration);
    return (frames == -1) & (s.interruptible == 0) & (s.name == nullptr) & (s.hasHitFrame == 0) & (s.hitFrame == -1) &
           (s.attackMask == 0) & (duration == 0) & (s.nextSequence == -1);
}

// False unless every frame is -1 or a frame of a sheet of `sheet` frames.
[[gnu::always_inline]] inline bool FramesInSheet(const std::int32_t (&frames)[kSequenceFrames], int sheet) {
    bool within = true;
    for (const std::int32_t f : frames) {
        within &= static_cast<std::uint32_t>(f) + 1u <= static_cast<std::uint32_t>(sheet);
    }
    return within;
}

// One bit for each of eight bytes, set where the byte is not 0xFF (-1).
[[gnu::always_inline]] inline std::uint32_t NotNoneBits(std::uint64_t bytes) {
    const std::uint64_t t = ~bytes; // a byte of 0 where the byte is -1
    const std::uint64_t high = (((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t) & 0x8080808080808080ull;
    return static_cast<std::uint32_t>(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// Bit f set where frame f of a sequence's written frames is listed (not -1);
// for frames within their sheet, the same as in the record.
[[gnu::always_inline]] inline std::uint32_t ListedFrames(const std::uint8_t* p) {
    static_assert(kSequenceFrames == 11);
    std::uint64_t first = 0;
    for (int i = 0; i < 8; ++i) {
        first |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    const std::uint64_t rest =
        0xFFFFFFFFFF000000ull | p[8] | static_cast<std::uint64_t>(p[9]) << 8 | static_cast<std::uint64_t>(p[10]) << 16;
    return NotNoneBits(first) | NotNoneBits(rest) << 8;
}

// [SECTION] Writer, reader and counter -------------------------------------------------
// Writes the game's fields; `ok` turns false if one is outside what a state
// may hold, which no game reaches: a game plays on from a state it loaded
// only within what a save takes, so a loaded game can always be saved.
class Writer {
public:
    explicit Writer(std::uint8_t* out) : p_(out) {}

    template <class T> [[gnu::always_inline]] void Small(const T& v, int lo, int hi) {
        ok &= v >= lo && v <= hi;
        *p_++ = static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
    }
    template <class T> [[gnu::always_inline]] void Flag(const T& v) {
        ok &= v == 0 || v == 1;
        *p_++ = v != 0 ? 1 : 0;
    }
    [[gnu::always_inline]] void Int(std::int32_t v, std::int32_t lo, std::int32_t hi) {
        ok &= v >= lo && v <= hi;
        Word(static_cast<std::uint32_t>(v));
    }
    [[gnu::always_inline]] void Word(std::uint32_t v) {
        PutWord(p_, v);
        p_ += 4;
    }
    [[gnu::always_inline]] void Single(float v, const Range& r) {
        ok &= Saveable(v, r);
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Word(bits);
    }
    [[gnu::always_inline]] void Double(double v, const Range& r) {
        ok &= Saveable(v, r);
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Word(static_cast<std::uint32_t>(bits));
        Word(static_cast<std::uint32_t>(bits >> 32));
    }
    [[gnu::always_inline]] void Frames(const std::int32_t (&frames)[kSequenceFrames]) {
        for (int i = 0; i < kSequenceFrames; ++i) {
            p_[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(frames[i]));
        }
        listed_ = ListedFrames(p_);
        ok &= FramesInSheet(frames, sheet_);
        p_ += kSequenceFrames;
    }
    [[gnu::always_inline]] void Frame(std::int32_t frame) { Small(frame, 0, sheet_ - 1); }
    [[gnu::always_inline]] void SequencesBegin(const Actor& a) { rules_.Begin(a); }
    [[gnu::always_inline]] bool FreeSlot(const AnimationSequence& s);
    [[gnu::always_inline]] void SequenceEnd(const AnimationSequence& s) { rules_.Slot(s, listed_); }
    [[gnu::always_inline]] void ActorEnd(const Actor& a) {
        rules_.End(a);
        ok &= rules_.holds;
    }
    [[gnu::always_inline]] void Texture(TextureId id, Rows shows) {
        const int row = g_rows.RowOf(id);
        ok &= id == -1 || (row >= 0 && ((shows >> row) & 1u) != 0);
        sheet_ = row >= 0 ? SheetFrames(row) : g_mostFrames;
        Small(row, -1, kTextureCount - 1);
    }
    [[gnu::always_inline]] void Name(const char* name) {
        const int index = IndexAtPlace(namePlace_++, name);
        ok &= index >= 0 || name == nullptr;
        Small(index, -1, kSequenceNameCount - 1);
    }

    bool ok = true;

private:
    static bool Saveable(double v, const Range& r) {
        return r.held ? InRange(v, r.lo, r.hi) : InRange(v, -kEndless, kEndless);
    }

    std::uint8_t* p_;
    int sheet_ = 0; // frames of the sheet of the texture walked last
    std::uint32_t listed_ = 0;
    int namePlace_ = 0;
    SequenceRules rules_;
};

// Reads fields from a state whose size is already known to be right; `ok`
// turns false at the first field outside its range. Texture rows become this
// session's handles.
class Reader {
public:
    explicit Reader(const std::uint8_t* in) : p_(in) {}

    template <class T> [[gnu::always_inline]] void Small(T& v, int lo, int hi) {
        const int x = static_cast<std::int8_t>(*p_++);
        ok &= x >= lo && x <= hi;
        v = static_cast<T>(x);
    }
    template <class T> [[gnu::always_inline]] void Flag(T& v) {
        const std::uint8_t b = *p_++;
        ok &= b <= 1;
        v = static_cast<T>(b);
    }
    [[gnu::always_inline]] void Int(std::int32_t& v, std::int32_t lo, std::int32_t hi) {
        std::uint32_t bits;
        Word(bits);
        v = static_cast<std::int32_t>(bits);
        ok &= v >= lo && v <= hi;
    }
    [[gnu::always_inline]] void Word(std::uint32_t& v) {
        v = GetWord(p_);
        p_ += 4;
    }
    [[gnu::always_inline]] void Single(float& v, const Range& r) {
        std::uint32_t bits;
        Word(bits);
        std::memcpy(&v, &bits, sizeof v);
        ok &= InRange(v, r.lo, r.hi);
    }
    [[gnu::always_inline]] void Double(double& v, const Range& r) {
        std::uint32_t low;
        std::uint32_t high;
        Word(low);
        Word(high);
        const std::uint64_t bits = (static_cast<std::uint64_t>(high) << 32) | low;
        std::memcpy(&v, &bits, sizeof v);
        ok &= InRange(v, r.lo, r.hi);
    }
    [[gnu::always_inline]] void Frames(std::int32_t (&frames)[kSequenceFrames]) {
        for (int i = 0; i < kSequenceFrames; ++i) {
            frames[i] = static_cast<std::int8_t>(p_[i]);
        }
        listed_ = ListedFrames(p_);
        ok &= FramesInSheet(frames, sheet_);
        p_ += kSequenceFrames;
    }
    [[gnu::always_inline]] void Frame(std::int32_t& frame) { Small(frame, 0, sheet_ - 1); }
    [[gnu::always_inline]] void SequencesBegin(const Actor& a) { rules_.Begin(a); }
    [[gnu::always_inline]] bool FreeSlot(AnimationSequence& s);
    [[gnu::always_inline]] void SequenceEnd(const AnimationSequence& s) { rules_.Slot(s, listed_); }
    [[gnu::always_inline]] void ActorEnd(const Actor& a) {
        rules_.End(a);
        ok &= rules_.holds;
    }
    [[gnu::always_inline]] void Texture(TextureId& id, Rows shows) {
        const int row = static_cast<std::int8_t>(*p_++);
        const bool known = row >= 0 && row < kTextureCount;
        ok &= row == -1 || (known && ((shows >> row) & 1u) != 0);
        id = known ? World().textures[row] : -1;
        sheet_ = known ? SheetFrames(row) : g_mostFrames;
    }
    [[gnu::always_inline]] void Name(const char*& name) {
        const int index = static_cast<std::int8_t>(*p_++);
        ok &= index >= -1 && index < kSequenceNameCount;
        name = index >= 0 && index < kSequenceNameCount ? kSequenceNames[index] : nullptr;
    }

    bool ok = true;

private:
    const std::uint8_t* p_;
    int sheet_ = 0;
    std::uint32_t listed_ = 0;
    SequenceRules rules_;
};

// A free slot's bytes, as the walk writes them.
struct FreeSlotBytes {
    std::uint8_t bytes[kSequenceBytes];
};
const FreeSlotBytes g_freeSlot = [] {
    FreeSlotBytes free{};
    Writer write(free.bytes);
    WalkSequence(write, kFreeSequence);
    return free;
}();

// Whether the next slot's bytes are a free slot's: eight bytes at a time.
[[gnu::always_inline]] inline bool SameBytes(const std::uint8_t* p, const std::uint8_t (&free)[kSequenceBytes]) {
    static_assert(kSequenceBytes == 25);
    std::uint64_t a[3], b[3];
    std::memcpy(a, p, sizeof a);
    std::memcpy(b, free, sizeof b);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (p[24] ^ free[24])) == 0;
}

[[gnu::always_inline]] inline bool Writer::FreeSlot(const AnimationSequence& s) {
    if (!IsFreeSequence(s)) {
        return false;
    }
    std::memcpy(p_, g_freeSlot.bytes, kSequenceBytes);
    p_ += kSequenceBytes;
    ++namePlace_;
    rules_.Free();
    return true;
}

[[gnu::always_inline]] inline bool Reader::FreeSlot(AnimationSequence& s) {
    if (!SameBytes(p_, g_freeSlot.bytes)) {
        return false;
    }
    s = kFreeSequence;
    p_ += kSequenceBytes;
    rules_.Free();
    return true;
}

// Counts the bytes the walk writes.
class Counter {
public:
    template <class T> void Small(const T&, int, int) { size += 1; }
    template <class T> void Flag(const T&) { size += 1; }
    void Int(std::int32_t, std::int32_t, std::int32_t) { size += 4; }
    void Word(std::uint32_t) { size += 4; }
    void Single(float, const Range&) { size += 4; }
    void Double(double, const Range&) { size += 8; }
    void Frames(const std::int32_t (&)[kSequenceFrames]) { size += kSequenceFrames; }
    void Frame(std::int32_t) { size += 1; }
    void Texture(TextureId, Rows) { size += 1; }
    void Name(const char*) { size += 1; }

    std::size_t size = 0;
};

// [SECTION] Whole state ----------------------------------------------------------------
// Start-up gives the button and the pointer their pictures for good; the
// rest of a game draws them every frame.
bool WholeStateHolds(const GameWorld& w, std::uint32_t scoreWord) {
    const std::int32_t score = ScoreOfWord(scoreWord);
    if (!(w.GameMode == kPlaying || w.GameMode == kGameOver) || score < 0 || w.DisplayedScore > score ||
        w.hero.hitPoints > kFullHearts || w.ExitButton.texture != Texture(kTexButtonExit) ||
        w.MousePointer.texture != Texture(kTexMousePointer)) {
        return false;
    }
    return true;
}

// [SECTION] Save and load --------------------------------------------------------------
// Where a load is read and judged before it becomes the game.
GameWorld g_staged;
} // namespace

std::size_t GameStateSize() {
    static const std::size_t size = [] {
        Counter count;
        const std::uint32_t word = 0;
        WalkState(count, World(), word);
        return kStateHeaderSize + count.size;
    }();
    return size;
}

std::uint32_t StateChecksum(const void* state, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(state);
    if (size < kStateHeaderSize) {
        return 0;
    }
    // The header with its checksum word zero, in one step of the tables.
    static_assert(kStateChecksumOffset + 4 == kStateHeaderSize);
    std::uint8_t header[kStateHeaderSize] = {};
    std::memcpy(header, p, kStateChecksumOffset);
    std::uint32_t crc = CrcTableUpdate(0xFFFFFFFFu, header, sizeof header);
    crc = StateCrcUpdate(crc, p + kStateHeaderSize, size - kStateHeaderSize);
    return crc ^ 0xFFFFFFFFu;
}

std::size_t SaveGameState(void* buffer, std::size_t capacity) {
    if (!IsInitialized()) {
        return 0;
    }
    const std::size_t size = GameStateSize();
    if (buffer == nullptr || capacity < size) {
        return size;
    }
    const std::uint32_t scoreWord = ScoreWord();
    if (!WholeStateHolds(World(), scoreWord)) {
        return 0;
    }
    g_rows.Refresh();
    auto* out = static_cast<std::uint8_t*>(buffer);
    Writer write(out + kStateHeaderSize);
    WalkState(write, World(), scoreWord);
    // A field beyond its range: what was written is no state.
    PutWord(out, write.ok ? kStateMagic : 0u);
    if (!write.ok) {
        return 0;
    }
    PutWord(out + kStateVersionOffset, kStateVersion);
    PutWord(out + kStateSizeOffset, static_cast<std::uint32_t>(size));
    PutWord(out + kStateChecksumOffset, StateChecksum(out, size));
    return size;
}

bool LoadGameState(const void* data, std::size_t size) {
    if (!IsInitialized() || data == nullptr || size != GameStateSize()) {
        return false;
    }
    const auto* in = static_cast<const std::uint8_t*>(data);
    if (GetWord(in) != kStateMagic || GetWord(in + kStateVersionOffset) != kStateVersion ||
        GetWord(in + kStateSizeOffset) != size || GetWord(in + kStateChecksumOffset) != StateChecksum(in, size)) {
        return false;
    }
    std::uint32_t scoreWord = 0;
    Reader read(in + kStateHeaderSize);
    WalkState(read, g_staged, scoreWord);
    if (!read.ok || !WholeStateHolds(g_staged, scoreWord)) {
        return false;
    }
    // The session's own members go over to the staged record, which then
    // becomes the game; moving the alias table allocates nothing.
    GameWorld& w = World();
    std::copy(std::begin(w.textures), std::end(w.textures), std::begin(g_staged.textures));
    g_staged.musicPath = w.musicPath;
    g_staged.SoundAliasTable.swap(w.SoundAliasTable);
    w = std::move(g_staged);
    RestoreScoreWord(scoreWord);
    return true;
}
