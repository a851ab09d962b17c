// Savestates: the whole game written field by field behind a checked header,
// and read back only when every field, and every rule that ties fields
// together, is one the game can hold. A load reads into a spare record first
// and touches the game only once all of it has passed.
//
// [SECTION] Writer, reader and counter
// [SECTION] Rules across fields
// [SECTION] Checksum
// [SECTION] Save and load
#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "actors/actors.h"
#include "client/client.h"
#include "client/state_fields.h"

namespace state {
int MostFrames() {
    static const int most = [] {
        int n = 0;
        for (const TextureCatalogueRow& row : kTextureCatalogue) {
            n = row.columns * row.rows > n ? row.columns * row.rows : n;
        }
        return n;
    }();
    return most;
}
} // namespace state

namespace {
using namespace state;

// [SECTION] Writer, reader and counter -------------------------------------------------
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

// The first catalogue row with this handle, as KindOf takes it; -1 for none.
int RowOf(TextureId id) {
    if (id == -1) {
        return -1;
    }
    const TextureId* handles = World().textures;
    for (int row = 0; row < kTextureCount; ++row) {
        if (handles[row] == id) {
            return row;
        }
    }
    return -1;
}

int NameIndex(const char* name) {
    for (int i = 0; name != nullptr && i < kSequenceNameCount; ++i) {
        if (SameName(kSequenceNames[i], name)) {
            return i;
        }
    }
    return -1;
}

// Writes the game's fields; `ok` turns false if one is outside what a state
// may hold, which no game reaches: a game plays on from a state it loaded
// only within what a save takes, so a loaded game can always be saved.
class Writer {
public:
    explicit Writer(std::uint8_t* out) : p_(out) {}

    template <class T> void Small(const T& v, int lo, int hi) {
        ok &= v >= lo && v <= hi;
        *p_++ = static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
    }
    template <class T> void Flag(const T& v) {
        ok &= v == 0 || v == 1;
        *p_++ = v != 0 ? 1 : 0;
    }
    void Int(std::int32_t v, std::int32_t lo, std::int32_t hi) {
        ok &= v >= lo && v <= hi;
        Word(static_cast<std::uint32_t>(v));
    }
    void Word(std::uint32_t v) {
        PutWord(p_, v);
        p_ += 4;
    }
    void Single(float v, const Range& r) {
        ok &= Saveable(v, r);
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Word(bits);
    }
    void Double(double v, const Range& r) {
        ok &= Saveable(v, r);
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Word(static_cast<std::uint32_t>(bits));
        Word(static_cast<std::uint32_t>(bits >> 32));
    }
    void Frames(const std::int32_t (&frames)[kSequenceFrames]) {
        bool inSheet = true;
        for (int i = 0; i < kSequenceFrames; ++i) {
            inSheet &= frames[i] >= -1 && frames[i] < sheet_;
            p_[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(frames[i]));
        }
        ok &= inSheet;
        p_ += kSequenceFrames;
    }
    void Frame(std::int32_t frame) { Small(frame, 0, sheet_ - 1); }
    void Texture(TextureId id, Rows shows) {
        const int row = RowOf(id);
        ok &= id == -1 || (row >= 0 && ((shows >> row) & 1u) != 0);
        sheet_ = row >= 0 ? SheetFrames(row) : MostFrames();
        Small(row, -1, kTextureCount - 1);
    }
    void Name(const char* name) {
        const int index = NameIndex(name);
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
};

// Reads fields from a state whose size is already known to be right; `ok`
// turns false at the first field outside its range. Texture rows become this
// session's handles.
class Reader {
public:
    explicit Reader(const std::uint8_t* in) : p_(in) {}

    template <class T> void Small(T& v, int lo, int hi) {
        const int x = static_cast<std::int8_t>(*p_++);
        ok &= x >= lo && x <= hi;
        v = static_cast<T>(x);
    }
    template <class T> void Flag(T& v) {
        const std::uint8_t b = *p_++;
        ok &= b <= 1;
        v = static_cast<T>(b);
    }
    void Int(std::int32_t& v, std::int32_t lo, std::int32_t hi) {
        std::uint32_t bits;
        Word(bits);
        v = static_cast<std::int32_t>(bits);
        ok &= v >= lo && v <= hi;
    }
    void Word(std::uint32_t& v) {
        v = GetWord(p_);
        p_ += 4;
    }
    void Single(float& v, const Range& r) {
        std::uint32_t bits;
        Word(bits);
        std::memcpy(&v, &bits, sizeof v);
        ok &= InRange(v, r.lo, r.hi);
    }
    void Double(double& v, const Range& r) {
        std::uint32_t low;
        std::uint32_t high;
        Word(low);
        Word(high);
        const std::uint64_t bits = (static_cast<std::uint64_t>(high) << 32) | low;
        std::memcpy(&v, &bits, sizeof v);
        ok &= InRange(v, r.lo, r.hi);
    }
    void Frames(std::int32_t (&frames)[kSequenceFrames]) {
        bool inSheet = true;
        for (int i = 0; i < kSequenceFrames; ++i) {
            frames[i] = static_cast<std::int8_t>(p_[i]);
            inSheet &= frames[i] >= -1 && frames[i] < sheet_;
        }
        ok &= inSheet;
        p_ += kSequenceFrames;
    }
    void Frame(std::int32_t& frame) { Small(frame, 0, sheet_ - 1); }
    void Texture(TextureId& id, Rows shows) {
        const int row = static_cast<std::int8_t>(*p_++);
        const bool known = row >= 0 && row < kTextureCount;
        ok &= row == -1 || (known && ((shows >> row) & 1u) != 0);
        id = known ? World().textures[row] : -1;
        sheet_ = known ? SheetFrames(row) : MostFrames();
    }
    void Name(const char*& name) {
        const int index = static_cast<std::int8_t>(*p_++);
        ok &= index >= -1 && index < kSequenceNameCount;
        name = index >= 0 && index < kSequenceNameCount ? kSequenceNames[index] : nullptr;
    }

    bool ok = true;

private:
    const std::uint8_t* p_;
    int sheet_ = 0;
};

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

// [SECTION] Rules across fields --------------------------------------------------------
bool IsFree(const AnimationSequence& s) {
    for (const std::int32_t f : s.frames) {
        if (f != -1) {
            return false;
        }
    }
    return s.name == nullptr && s.interruptible == 0 && s.hasHitFrame == 0 && s.hitFrame == -1 && s.attackMask == 0 &&
           s.frameDuration == 0.0 && s.nextSequence == -1;
}

// Sequences are defined into the lowest free slot and freed only all at once,
// so the defined ones come first. A defined one has a name, its frames and
// then only -1, a follow-up among the defined, and a hit frame within its
// frames if it has one.
bool SequencesHold(const Actor& a) {
    int defined = 0;
    while (defined < kSequenceSlots && a.sequences[defined].frames[0] != -1) {
        ++defined;
    }
    for (int slot = 0; slot < kSequenceSlots; ++slot) {
        const AnimationSequence& s = a.sequences[slot];
        if (slot >= defined) {
            if (!IsFree(s)) {
                return false;
            }
            continue;
        }
        const int length = SequenceLength(s);
        for (int f = length; f < kSequenceFrames; ++f) {
            if (s.frames[f] != -1) {
                return false;
            }
        }
        const bool hitFrameHolds =
            s.hasHitFrame != 0 ? s.hitFrame >= 0 && s.hitFrame < length : s.hitFrame == -1 && s.attackMask == 0;
        if (s.name == nullptr || s.nextSequence >= defined || !hitFrameHolds) {
            return false;
        }
        // Isolene keeps her place at the end of a sequence; only her smile
        // (slot 1) may end without a follow-up, or she would run past her frames.
        if (KindOf(a) == Kind::Isolene && slot != 1 && s.nextSequence == -1) {
            return false;
        }
    }
    return a.currentSequence < defined && a.hitPoints <= a.maxHitPoints;
}

// Start-up gives the button and the pointer their pictures for good; the
// rest of a game draws them every frame.
bool WholeStateHolds(const GameWorld& w, std::uint32_t scoreWord) {
    const std::int32_t score = ScoreOfWord(scoreWord);
    if (!(w.GameMode == kPlaying || w.GameMode == kGameOver) || score < 0 || w.DisplayedScore > score ||
        w.hero.hitPoints > kFullHearts || w.ExitButton.texture != Texture(kTexButtonExit) ||
        w.MousePointer.texture != Texture(kTexMousePointer)) {
        return false;
    }
    for (const Actor* a : {&w.hero, &w.opponent, &w.hitSpark, &w.critterSplat, &w.Isolene, &w.bossFigure,
                           &w.stalactites[0], &w.stalactites[1], &w.stalactites[2]}) {
        if (!SequencesHold(*a)) {
            return false;
        }
    }
    return true;
}

// [SECTION] Checksum -------------------------------------------------------------------
// CRC-32 with the zip polynomial (reflected 0xEDB88320), eight table lookups
// for every eight bytes.
struct CrcTables {
    std::uint32_t t[8][256];
};

constexpr CrcTables MakeCrcTables() {
    CrcTables c{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i;
        for (int k = 0; k < 8; ++k) {
            v = (v & 1u) != 0 ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        }
        c.t[0][i] = v;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k) {
            c.t[k][i] = (c.t[k - 1][i] >> 8) ^ c.t[0][c.t[k - 1][i] & 0xFFu];
        }
    }
    return c;
}

constexpr CrcTables kCrc = MakeCrcTables();

std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t a = crc ^ GetWord(p);
        const std::uint32_t b = GetWord(p + 4);
        crc = kCrc.t[7][a & 0xFFu] ^ kCrc.t[6][(a >> 8) & 0xFFu] ^ kCrc.t[5][(a >> 16) & 0xFFu] ^ kCrc.t[4][a >> 24] ^
              kCrc.t[3][b & 0xFFu] ^ kCrc.t[2][(b >> 8) & 0xFFu] ^ kCrc.t[1][(b >> 16) & 0xFFu] ^ kCrc.t[0][b >> 24];
    }
    for (; n > 0; --n, ++p) {
        crc = (crc >> 8) ^ kCrc.t[0][(crc ^ *p) & 0xFFu];
    }
    return crc;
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
    static constexpr std::uint8_t kZero[4] = {};
    std::uint32_t crc = 0xFFFFFFFFu;
    crc = CrcUpdate(crc, p, kStateChecksumOffset);
    crc = CrcUpdate(crc, kZero, sizeof kZero);
    crc = CrcUpdate(crc, p + kStateHeaderSize, size - kStateHeaderSize);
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
