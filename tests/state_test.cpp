// Savestates: a state holds the whole game, so that a loaded game goes on
// exactly as the saved one did; every state a game passes through can be
// saved and loaded back; and a damaged state is refused, leaving the game as
// it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>

#include "checking_host.h"
#include "client/state_crc.h"
#include "client/state_fields.h"
#include "fixture.h"
#include "loaded_play.h"
#include "scripted_player.h"
#include "world_invariants.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes Save() {
    Bytes state(GameStateSize());
    EXPECT_EQ(SaveGameState(state.data(), state.size()), state.size());
    return state;
}

std::uint64_t Fnv(std::uint64_t h, const std::string& s) {
    for (const char c : s) {
        h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    }
    return h;
}

class StateTest : public GameTest {
protected:
    // Plays `frames` frames with the scripted player and returns one digest of
    // the host calls per frame, textures named by their paths.
    std::vector<std::uint64_t> PlayDigests(ScriptedPlayer& player, int frames) {
        std::vector<std::uint64_t> digests;
        std::uint64_t h = 0;
        host.keepCalls = false;
        host.listener = [&](const HostCall& c) {
            HostCall named = c;
            if (const RecordingHost::TextureInfo* t = host.textureInfo(c.texture)) {
                named.texture = 0;
                named.text += t->path;
            }
            h = Fnv(h, CallToJson(named) + named.text);
        };
        for (int f = 0; f < frames; ++f) {
            h = 14695981039346656037ull;
            player.Frame();
            Frame(1.0 / 60.0);
            digests.push_back(h);
        }
        host.listener = nullptr;
        return digests;
    }
};

// Where a field lies in a state: the first byte that changes when it does
// (for a number, a change of its lowest byte).
std::size_t OffsetOf(const std::function<void(GameWorld&)>& change) {
    const Bytes before = Save();
    change(World());
    const Bytes after = Save();
    EXPECT_TRUE(LoadGameState(before.data(), before.size()));
    for (std::size_t i = kStateHeaderSize; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            return i;
        }
    }
    ADD_FAILURE() << "the change moved no byte of the state";
    return 0;
}

void Reseal(Bytes& state) {
    const std::uint32_t crc = StateChecksum(state.data(), state.size());
    for (int i = 0; i < 4; ++i) {
        state[kStateChecksumOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

void PutBits(Bytes& state, std::size_t at, const void* bits, std::size_t n) {
    std::memcpy(state.data() + at, bits, n); // the tests run on little-endian machines
}

// Marks the bytes of every field the state walk visits, by its address.
class FieldMarker {
public:
    FieldMarker(const GameWorld& w, std::vector<int>& marks)
        : base_(reinterpret_cast<const std::uint8_t*>(&w)), marks_(marks) {}

    template <class T> void Small(const T& v, int, int) { Mark(v); }
    template <class T> void Flag(const T& v) { Mark(v); }
    void Int(const std::int32_t& v, std::int32_t, std::int32_t) { Mark(v); }
    void Word(const std::uint32_t& v) { Mark(v); }
    void Single(const float& v, const state::Range&) { Mark(v); }
    void Double(const double& v, const state::Range&) { Mark(v); }
    void Frames(const std::int32_t (&v)[kSequenceFrames]) { Mark(v); }
    void Frame(const std::int32_t& v) { Mark(v); }
    void Texture(const TextureId& v, state::Rows) { Mark(v); }
    void Name(const char* const& v) { Mark(v); }

private:
    template <class T> void Mark(const T& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        if (p < base_ || p >= base_ + marks_.size()) {
            return; // the client's score word
        }
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            marks_[static_cast<std::size_t>(p - base_) + i] += 1;
        }
    }
    const std::uint8_t* base_;
    std::vector<int>& marks_;
};

// The bytes of a record's members, without padding. The bindings name every
// member, so a record that gains one no longer compiles here until it is
// counted, and the test below then asks for it in the state.
std::size_t MemberBytes(const AnimationSequence& s);
std::size_t MemberBytes(const Actor& x);
std::size_t MemberBytes(const RemainsSlot& r);
std::size_t MemberBytes(const ScreenButton& r);
std::size_t MemberBytes(const MousePointerState& r);
std::size_t MemberBytes(const PointerPosition& r);
template <class T> std::size_t MemberBytes(const T& v) {
    return sizeof v;
}
template <class T, std::size_t N> std::size_t MemberBytes(const T (&v)[N]) {
    return N * MemberBytes(v[0]);
}
template <class... M> std::size_t Sum(const M&... m) {
    return (MemberBytes(m) + ...);
}
std::size_t MemberBytes(const AnimationSequence& s) {
    const auto& [a, b, c, d, e, f, g, h] = s;
    return Sum(a, b, c, d, e, f, g, h);
}
std::size_t MemberBytes(const Actor& x) {
    const auto& [textureId, sequences, currentSequence, framePosition, currentFrame, frameTimer, ax, ay, walkDirection,
                 jumping, jumpBaseY, jumpAngle, reach, walkSpeed, hitPoints, maxHitPoints, thinkDelayMin, thinkDelayMax,
                 thinkDelay, points, vulnerableMask, projectileX, projectileY, sparkOffsetX, sparkOffsetY,
                 knockbackSpeed, fallSpeed, isObstacle, obstacleStruck, obstacleHeight, copyCount, copyGap1, copyGap2,
                 dashTime, baseWalkSpeed, dashClock, dashInterval, projectileTime, fallDelay, fadeIn, shieldSwapTimer,
                 spellCooldown] = x;
    return Sum(textureId, sequences, currentSequence, framePosition, currentFrame, frameTimer, ax, ay, walkDirection,
               jumping, jumpBaseY, jumpAngle, reach, walkSpeed, hitPoints, maxHitPoints, thinkDelayMin, thinkDelayMax,
               thinkDelay, points, vulnerableMask, projectileX, projectileY, sparkOffsetX, sparkOffsetY, knockbackSpeed,
               fallSpeed, isObstacle, obstacleStruck, obstacleHeight, copyCount, copyGap1, copyGap2, dashTime,
               baseWalkSpeed, dashClock, dashInterval, projectileTime, fallDelay, fadeIn, shieldSwapTimer,
               spellCooldown);
}
std::size_t MemberBytes(const RemainsSlot& r) {
    const auto& [a, b, c, d, e, f, g, h, i] = r;
    return Sum(a, b, c, d, e, f, g, h, i);
}
std::size_t MemberBytes(const ScreenButton& r) {
    const auto& [a, b, c, d, e] = r;
    return Sum(a, b, c, d, e);
}
std::size_t MemberBytes(const MousePointerState& r) {
    const auto& [a, b, c] = r;
    return Sum(a, b, c);
}
std::size_t MemberBytes(const PointerPosition& r) {
    const auto& [a, b] = r;
    return Sum(a, b);
}
// All but the session's own members: the handles, the sound aliases and the
// music path, which a state leaves as they are.
std::size_t GameMemberBytes(const GameWorld& w) {
    const auto& [GameMode, DisplayedScore, CountUpClock, GameOverCountdown, FrameElapsed, textures, SoundAliasTable,
                 musicPath, ExitButton, MousePointer, PointerAtUpdate, hero, opponent, hitSpark, critterSplat, Isolene,
                 bossFigure, stalactites, remains, level, nextLevel, opponentsThisLevel, finalOpponentCalled,
                 endReached, beachEndX, caveEndX, heroFrozen, bossSpawned, bossEngaged, rescueDelay, fadeAlpha,
                 fadingIn, heartRegainClock, playTime, cameraX, scrollDrift1, scrollDrift2, scrollDrift3, randomState] =
        w;
    (void)textures, (void)SoundAliasTable, (void)musicPath;
    return Sum(GameMode, DisplayedScore, CountUpClock, GameOverCountdown, FrameElapsed, ExitButton, MousePointer,
               PointerAtUpdate, hero, opponent, hitSpark, critterSplat, Isolene, bossFigure, stalactites, remains,
               level, nextLevel, opponentsThisLevel, finalOpponentCalled, endReached, beachEndX, caveEndX, heroFrozen,
               bossSpawned, bossEngaged, rescueDelay, fadeAlpha, fadingIn, heartRegainClock, playTime, cameraX,
               scrollDrift1, scrollDrift2, scrollDrift3, randomState);
}
} // namespace

TEST_F(StateTest, EveryFieldOfTheRecordIsInAStateOnceButTheSessionsOwn) {
    std::vector<int> marks(sizeof(GameWorld), 0);
    FieldMarker marker(w, marks);
    const std::uint32_t word = 0;
    state::WalkState(marker, w, word);
    std::size_t marked = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_LE(marks[i], 1) << "byte " << i << " of the record is in a state twice";
        marked += marks[i] != 0 ? 1 : 0;
    }
    // The walk only marks member bytes, so as many as there are means all.
    EXPECT_EQ(marked, GameMemberBytes(w));
}

TEST_F(StateTest, EveryStateOfAWholeGameSavesAndLoadsBackToTheSameBytes) {
    Start(2);
    ScriptedPlayer player(TheClient());
    int levelsSeen = 0;
    int lastLevel = 0;
    host.keepCalls = false;
    for (long f = 0; f < 60L * 60 * 30 && levelsSeen < 5; ++f) {
        player.Frame();
        Frame(1.0 / 60.0);
        if (w.level != lastLevel) {
            lastLevel = w.level;
            ++levelsSeen;
        }
        const Bytes state = Save();
        if (f % 37 == 0) {
            ASSERT_TRUE(LoadGameState(state.data(), state.size())) << "frame " << f << " on level " << w.level;
            ASSERT_EQ(Save(), state) << "frame " << f;
        }
    }
    EXPECT_EQ(levelsSeen, 5) << "the scripted player went through the four levels and back";
}

// A blocked blow at the end of the hero's frame stuns him, and the frame end
// then applies to the stun: his frame clock stands a little below 0 (seed 1
// with the autopilot reaches it on level 2), and such a moment saves too.
TEST_F(StateTest, AFrameClockLeftBelowZeroByAStunAtAFrameEndSavesAndLoads) {
    Start(2);
    for (int f = 0; f < 30; ++f) {
        Frame(1.0 / 60.0);
    }
    for (const double clock : {-0.14, -state::kLongestTimer}) {
        w.hero.frameTimer = clock;
        Bytes saved(GameStateSize());
        ASSERT_EQ(SaveGameState(saved.data(), saved.size()), saved.size()) << "clock " << clock;
        Frame(1.0 / 60.0);
        ASSERT_TRUE(LoadGameState(saved.data(), saved.size())) << "clock " << clock;
        EXPECT_EQ(w.hero.frameTimer, clock);
        EXPECT_EQ(Save(), saved);
    }
    w.hero.frameTimer = -2 * state::kLongestTimer; // no frame lasts that long
    Bytes refused(GameStateSize());
    EXPECT_EQ(SaveGameState(refused.data(), refused.size()), 0u);
}

TEST_F(StateTest, ALoadedGameGoesOnExactlyAsTheSavedOneDid) {
    Start(2);
    ScriptedPlayer player(TheClient());
    host.keepCalls = false;
    int moments = 0;
    for (long f = 0; f < 60L * 60 * 30 && moments < 12; ++f) {
        player.Frame();
        Frame(1.0 / 60.0);
        if (f % 2500 != 1200) {
            continue;
        }
        ++moments;
        const Bytes state = Save();
        const ScriptedPlayer atSave = player;
        const int level = w.level;
        const std::vector<std::uint64_t> first = PlayDigests(player, 300);
        ASSERT_TRUE(LoadGameState(state.data(), state.size()));
        player = atSave;
        EXPECT_EQ(PlayDigests(player, 300), first) << "from frame " << f << " on level " << level;
        f += 300;
    }
    EXPECT_EQ(moments, 12);
}

TEST_F(StateTest, AStateLoadsIntoASessionWhoseHostHandedOutOtherTextures) {
    Start(4);
    ScriptedPlayer player(TheClient());
    host.keepCalls = false;
    for (int f = 0; f < 900; ++f) {
        player.Frame();
        Frame(1.0 / 60.0);
    }
    const Bytes state = Save();
    const ScriptedPlayer atSave = player;
    const std::vector<std::uint64_t> first = PlayDigests(player, 300);

    // A fresh module whose host has handed out a few textures already.
    ApplyModuleLoadDefaults();
    host = RecordingHost{};
    for (int i = 0; i < 5; ++i) {
        host.LoadTexture("Other\\Picture.dds", 0, 8, 8, 0, 0, 0, 0, 1, 1, 1, 1);
    }
    Start(77);
    ASSERT_NE(Tex(kTexTobrin), 9);
    ASSERT_TRUE(LoadGameState(state.data(), state.size()));
    EXPECT_EQ(w.hero.textureId, Tex(kTexTobrin));
    player = atSave;
    EXPECT_EQ(PlayDigests(player, 300), first);
}

TEST_F(StateTest, SaveWritesOnlyIntoABufferLargeEnoughAndNothingBeforeInitialize) {
    Bytes buffer(GameStateSize() + 8, 0xAB);
    EXPECT_EQ(SaveGameState(buffer.data(), buffer.size()), 0u);
    EXPECT_FALSE(LoadGameState(buffer.data(), GameStateSize()));
    EXPECT_EQ(buffer, Bytes(GameStateSize() + 8, 0xAB));

    Start();
    const std::size_t size = GameStateSize();
    EXPECT_EQ(SaveGameState(nullptr, 0), size);
    EXPECT_EQ(SaveGameState(nullptr, size), size);
    EXPECT_EQ(SaveGameState(buffer.data(), size - 1), size);
    EXPECT_EQ(buffer, Bytes(size + 8, 0xAB)) << "a short buffer is left alone";
    EXPECT_EQ(SaveGameState(buffer.data(), size + 8), size);
    EXPECT_EQ(Bytes(buffer.begin() + static_cast<long>(size), buffer.end()), Bytes(8, 0xAB));
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{'R', 'M', 'S', 'T'}));
}

TEST_F(StateTest, TheChecksumIsTheZipCrcOfTheStateWithItsOwnWordZero) {
    // zlib.crc32(bytes(16) + b"123456789")
    Bytes state(16, 0);
    for (const char c : std::string("123456789")) {
        state.push_back(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(StateChecksum(state.data(), state.size()), 0xC4322307u);
    state[13] = 0x5A; // the checksum word itself does not count
    EXPECT_EQ(StateChecksum(state.data(), state.size()), 0xC4322307u);
}

// The checksum register a bit at a time, as the zip polynomial defines it.
std::uint32_t CrcBitByBit(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}

TEST(StateChecksumTest, TablesAndFoldingGiveTheRegisterOfTheBitByBitRuleForEveryLength) {
    // Folding takes 64 bytes a step and 16 after; the tables 16 a step and
    // long runs in thirds: lengths around each edge, a state's body and more.
    std::mt19937 random(7);
    std::vector<std::size_t> lengths = {0,  1,   15,  16,  17,   31,   48,   63,   64,   65,  79,
                                        80, 127, 128, 129, 1023, 1024, 1025, 4189, 4201, 9000};
    for (int i = 0; i < 40; ++i) {
        lengths.push_back(random() % 5000);
    }
    for (const std::size_t n : lengths) {
        Bytes data(n);
        for (std::uint8_t& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        for (const std::uint32_t start : {0u, 0xFFFFFFFFu, static_cast<std::uint32_t>(random())}) {
            const std::uint32_t expected = CrcBitByBit(start, data.data(), n);
            EXPECT_EQ(state::CrcTableUpdate(start, data.data(), n), expected) << n << " bytes by tables";
            EXPECT_EQ(state::StateCrcUpdate(start, data.data(), n), expected)
                << n << " bytes" << (state::StateCrcFolds() ? " folded" : " by tables");
        }
    }
}

TEST_F(StateTest, DamagedStatesAreRefusedAndTheGameGoesOnUnchanged) {
    Start(3);
    ScriptedPlayer player(TheClient());
    host.keepCalls = false;
    for (int f = 0; f < 1500; ++f) {
        player.Frame();
        Frame(1.0 / 60.0);
    }
    ASSERT_GT(GetScore(), 0);
    const Bytes good = Save();
    const std::size_t level = OffsetOf([](GameWorld& g) { g.level = 2; });
    const std::size_t mode = OffsetOf([](GameWorld& g) { g.GameMode = kGameOver; });
    const std::size_t heroTexture = OffsetOf([](GameWorld& g) { g.hero.textureId = -1; });
    const std::size_t isoleneTexture = OffsetOf([](GameWorld& g) { g.Isolene.textureId = -1; });
    const std::size_t isoleneFrame = OffsetOf([](GameWorld& g) { g.Isolene.currentFrame ^= 1; });
    const std::size_t isoleneSecondFrame = OffsetOf([](GameWorld& g) { g.Isolene.sequences[0].frames[1] = 2; });
    const std::size_t heroPush =
        OffsetOf([](GameWorld& g) { g.hero.knockbackSpeed = std::nextafter(g.hero.knockbackSpeed, 1e9f); });
    const std::size_t heroPace =
        OffsetOf([](GameWorld& g) { g.hero.baseWalkSpeed = std::nextafter(g.hero.baseWalkSpeed, 1e9f); });
    const std::size_t heroThinkDelay =
        OffsetOf([](GameWorld& g) { g.hero.thinkDelay = std::nextafter(g.hero.thinkDelay, 1.0); });
    const std::size_t heroSequence = OffsetOf([](GameWorld& g) { g.hero.currentSequence = 7; });
    const std::size_t heroHearts = OffsetOf([](GameWorld& g) { g.hero.hitPoints = 1; });
    // The next value up changes a number's lowest byte, where it starts.
    const std::size_t heroX = OffsetOf([](GameWorld& g) { g.hero.x = std::nextafter(g.hero.x, 1e9f); });
    const std::size_t elapsed = OffsetOf([](GameWorld& g) { g.FrameElapsed = std::nextafter(g.FrameElapsed, 0.0); });
    const std::size_t firstName = OffsetOf([](GameWorld& g) { g.hero.sequences[0].name = "Die"; });
    const std::size_t firstFrame = OffsetOf([](GameWorld& g) { g.hero.sequences[0].frames[0] = 1; });
    const std::size_t shown = OffsetOf([](GameWorld& g) { g.DisplayedScore += g.DisplayedScore > 0 ? -1 : 1; });
    const std::size_t jumping = OffsetOf([](GameWorld& g) { g.hero.jumping = 1 - g.hero.jumping; });
    // The button's picture follows its visibility.
    const std::size_t buttonTexture = OffsetOf([](GameWorld& g) { g.ExitButton.visible = !g.ExitButton.visible; }) + 1;
    const std::size_t isoleneNext = OffsetOf([](GameWorld& g) { g.Isolene.sequences[0].nextSequence = 1; });
    // The hero's last defined slot and the free one after it, each 25 bytes.
    const std::size_t heroSlots = OffsetOf([](GameWorld& g) { g.hero.sequences[0].interruptible ^= 1; });
    const std::size_t slotBytes = 1 + kSequenceFrames + 1 + 1 + 1 + 1 + 8 + 1;
    std::size_t heroDefined = 0;
    while (heroDefined < kSequenceSlots && World().hero.sequences[heroDefined].frames[0] != -1) {
        ++heroDefined;
    }
    ASSERT_GT(heroDefined, 0u);
    ASSERT_LT(heroDefined, static_cast<std::size_t>(kSequenceSlots));
    const std::size_t lastDefined = heroSlots + (heroDefined - 1) * slotBytes;
    const std::size_t firstFree = lastDefined + slotBytes;
    // A slot with a hit frame, and the length of its frames.
    std::size_t hitSlot = 0;
    while (hitSlot < heroDefined && World().hero.sequences[hitSlot].hasHitFrame == 0) {
        ++hitSlot;
    }
    ASSERT_LT(hitSlot, heroDefined);
    const auto hitLength = static_cast<std::uint8_t>(SequenceLength(World().hero.sequences[hitSlot]));
    const double halfSecond = 0.5;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float far = 1e13f;
    const double tooLong = 0.2;
    const float tooFast = static_cast<float>(state::kFastest) * 1.5f;
    const float dashTooFast = static_cast<float>(state::kFastest / state::kDashPace) + 1.0f;
    const double clockTooLong = state::kLongestTimer * 2.0;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool reseal; // give the damaged state a checksum that fits it
    };
    const Case cases[] = {
        {"empty", [](Bytes& s) { s.clear(); }, false},
        {"cut short by a byte", [](Bytes& s) { s.pop_back(); }, false},
        {"cut to its header", [](Bytes& s) { s.resize(kStateHeaderSize); }, false},
        {"a byte too long", [](Bytes& s) { s.push_back(0); }, true},
        {"a flipped byte in the magic", [](Bytes& s) { s[1] ^= 0x20; }, true},
        {"a flipped byte in the size", [](Bytes& s) { s[kStateSizeOffset] ^= 0x01; }, true},
        {"a flipped byte in a field", [](Bytes& s) { s[s.size() / 2] ^= 0x10; }, false},
        {"a flipped byte in the checksum", [](Bytes& s) { s[kStateChecksumOffset + 2] ^= 0x80; }, false},
        {"another version", [](Bytes& s) { s[kStateVersionOffset] = kStateVersion + 1; }, true},
        {"level 5", [&](Bytes& s) { s[level] = 5; }, true},
        {"level 0", [&](Bytes& s) { s[level] = 0; }, true},
        {"a game mode between the modes", [&](Bytes& s) { s[mode] = 2; }, true},
        {"a texture row past the catalogue", [&](Bytes& s) { s[heroTexture] = kTextureCount; }, true},
        {"the hero playing a free slot", [&](Bytes& s) { s[heroSequence] = 9; }, true},
        {"four hearts", [&](Bytes& s) { s[heroHearts] = 4; }, true},
        {"a position that is not a number", [&](Bytes& s) { PutBits(s, heroX, &nan, 4); }, true},
        {"an infinite position", [&](Bytes& s) { PutBits(s, heroX, &inf, 4); }, true},
        {"a position beyond any walk", [&](Bytes& s) { PutBits(s, heroX, &far, 4); }, true},
        {"a frame step over 0.1 s", [&](Bytes& s) { PutBits(s, elapsed, &tooLong, 8); }, true},
        {"a sequence name the game never uses", [&](Bytes& s) { s[firstName] = 100; }, true},
        {"a frame past the largest sheet", [&](Bytes& s) { s[firstFrame] = 40; }, true},
        {"the hero shown with Malvek's sheet", [&](Bytes& s) { s[heroTexture] = kTexMalvek; }, true},
        {"Isolene shown with the splat's sheet", [&](Bytes& s) { s[isoleneTexture] = kTexCritterDie; }, true},
        {"Isolene shown with a stalactite's sheet", [&](Bytes& s) { s[isoleneTexture] = kTexStalactite; }, true},
        {"Isolene at a frame past her own sheet", [&](Bytes& s) { s[isoleneFrame] = 8; }, true},
        {"Isolene's idle with a frame past her sheet", [&](Bytes& s) { s[isoleneSecondFrame] = 12; }, true},
        {"a push faster than any rule sets", [&](Bytes& s) { PutBits(s, heroPush, &tooFast, 4); }, true},
        {"a pace whose dash outruns the fastest", [&](Bytes& s) { PutBits(s, heroPace, &dashTooFast, 4); }, true},
        {"a wait beyond the longest timer", [&](Bytes& s) { PutBits(s, heroThinkDelay, &clockTooLong, 8); }, true},
        {"a defined slot that starts with no frame", [&](Bytes& s) { s[firstFrame] = 0xFF; }, true},
        {"a shown score above the score", [&](Bytes& s) { s[shown + 3] = 0x40; }, true},
        {"a flag of 2", [&](Bytes& s) { s[jumping] = 2; }, true},
        {"the exit button without its picture", [&](Bytes& s) { s[buttonTexture] = 0xFF; }, true},
        {"Isolene's idle without a follow-up", [&](Bytes& s) { s[isoleneNext] = 0xFF; }, true},
        {"a follow-up that is a free slot",
         [&](Bytes& s) { s[heroSlots + slotBytes - 1] = static_cast<std::uint8_t>(heroDefined); }, true},
        {"a free slot with a frame length", [&](Bytes& s) { PutBits(s, firstFree + 16, &halfSecond, 8); }, true},
        {"a hit frame past the frames", [&](Bytes& s) { s[heroSlots + hitSlot * slotBytes + 14] = hitLength; }, true},
        {"a defined slot after a free one",
         [&](Bytes& s) {
             std::swap_ranges(s.begin() + static_cast<long>(lastDefined),
                              s.begin() + static_cast<long>(lastDefined + slotBytes),
                              s.begin() + static_cast<long>(lastDefined + slotBytes));
         },
         true},
    };
    for (const Case& c : cases) {
        Bytes state = good;
        c.damage(state);
        if (c.reseal && state.size() >= kStateHeaderSize) {
            Reseal(state);
        }
        EXPECT_FALSE(LoadGameState(state.data(), state.size())) << c.what;
        EXPECT_EQ(Save(), good) << c.what << " changed the game";
    }
    EXPECT_FALSE(LoadGameState(nullptr, good.size()));
    // The undamaged state still loads, and the game plays on.
    EXPECT_TRUE(LoadGameState(good.data(), good.size()));
    EXPECT_EQ(PlayDigests(player, 5).size(), 5u);
}

// The fuzz corpus holds real states of this format version; they stand for
// every state saved by it, which must go on loading. Beside them lie crafted
// states (named so), real ones with a field or two changed and resealed, on
// which the game once drew outside a sheet, drew a texture it never got, or
// could no longer be saved; they must stay refused.
TEST_F(StateTest, StatesWrittenByThisFormatVersionLoadAndPlayOn) {
    int loaded = 0;
    int crafted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RAVELMOOR_STATE_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ApplyModuleLoadDefaults();
        host = RecordingHost{};
        Start(1);
        if (entry.path().filename().string().rfind("crafted_", 0) == 0) {
            EXPECT_FALSE(LoadGameState(state.data(), state.size())) << entry.path().filename();
            ++crafted;
            continue;
        }
        EXPECT_TRUE(LoadGameState(state.data(), state.size()))
            << entry.path().filename() << " no longer loads: if the format changed, raise kStateVersion and "
            << "write the corpus anew with ravelmoor_state_corpus";
        ScriptedPlayer player(TheClient());
        WorldInvariants invariants;
        for (int f = 0; f < 60; ++f) {
            player.Frame();
            Frame(1.0 / 60.0);
            EXPECT_EQ(invariants.Check(), "") << entry.path().filename() << " frame " << f;
        }
        ++loaded;
    }
    EXPECT_GE(loaded, 10);
    EXPECT_GE(crafted, 7);
}

// Where each field lies in a state and what it is, from the walk itself.
class FieldMap {
public:
    enum Type { kByte, kNumber32, kNumber64, kFrameList, kFrameIndex, kTextureRow };
    struct Field {
        std::size_t at;
        Type type;
    };
    std::vector<Field> fields;

    template <class T> void Small(const T&, int, int) { Add(kByte, 1); }
    template <class T> void Flag(const T&) { Add(kByte, 1); }
    void Int(const std::int32_t&, std::int32_t, std::int32_t) { Add(kNumber32, 4); }
    void Word(const std::uint32_t&) { Add(kNumber32, 4); }
    void Single(const float&, const state::Range&) { Add(kNumber32, 4); }
    void Double(const double&, const state::Range&) { Add(kNumber64, 8); }
    void Frames(const std::int32_t (&)[kSequenceFrames]) { Add(kFrameList, kSequenceFrames); }
    void Frame(const std::int32_t&) { Add(kFrameIndex, 1); }
    void Texture(const TextureId&, state::Rows) { Add(kTextureRow, 1); }
    void Name(const char* const&) { Add(kByte, 1); }

private:
    void Add(Type type, std::size_t size) {
        fields.push_back(Field{at_, type});
        at_ += size;
    }
    std::size_t at_ = kStateHeaderSize;
};

// One-byte changes of a state: for every field a few, aimed where a host
// would trip (a number's top byte made near a trillion, huge or not a number;
// a frame of a larger sheet; every row of the catalogue), and then a sample
// of all the bytes set to the ends of their ranges or with a bit turned.
std::vector<std::pair<std::size_t, std::uint8_t>> OneByteChanges(const Bytes& good, int salt) {
    FieldMap map;
    const std::uint32_t word = 0;
    state::WalkState(map, World(), word);
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;
    constexpr std::uint8_t kTops[] = {0x53, 0xD3, 0x4B, 0x7F, 0x42, 0xC2};
    int k = salt;
    for (const FieldMap::Field& f : map.fields) {
        ++k;
        switch (f.type) {
        case FieldMap::kNumber32:
            changes.emplace_back(f.at + 3, kTops[k % 4]);
            break;
        case FieldMap::kNumber64:
            changes.emplace_back(f.at + 7, kTops[2 + k % 4]);
            break;
        case FieldMap::kFrameList:
            changes.emplace_back(f.at + static_cast<std::size_t>(k % kSequenceFrames), 4 + (k * 7) % 36);
            break;
        case FieldMap::kFrameIndex:
            changes.emplace_back(f.at, 4 + (k * 5) % 36);
            break;
        case FieldMap::kTextureRow:
            for (int row = -1; row < kTextureCount; ++row) {
                changes.emplace_back(f.at, static_cast<std::uint8_t>(row));
            }
            break;
        case FieldMap::kByte:
            changes.emplace_back(f.at, k % 3 == 0 ? 0x7F : (k % 3 == 1 ? 0xFE : 2));
            break;
        }
    }
    constexpr std::uint8_t kEdges[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0x10, 0x20, 0x27};
    constexpr std::size_t kStride = 29;
    for (std::size_t i = kStateHeaderSize + static_cast<std::size_t>(salt); i < good.size(); i += kStride) {
        const std::size_t n = i / kStride;
        changes.emplace_back(i, n % 2 == 0 ? kEdges[(n / 2) % std::size(kEdges)]
                                           : static_cast<std::uint8_t>(good[i] ^ (1u << (n / 2 % 8))));
    }
    return changes;
}

// A host that takes states from anywhere. States of every level, and of a
// game that is over, crafted a byte at a time and resealed: each one the game
// accepts plays 300 frames with no frame outside its sheet, no texture never
// handed out and no number that is not finite, and stays saveable.
TEST(CraftedStateTest, EveryCraftedStateTheGameAcceptsPlaysSafelyAndStaysSaveable) {
    CheckingHost host;
    host.KeepGoing();
    host.Open();
    ApplyModuleLoadDefaults();
    FixRandomSeed(1);
    TheClient()->Initialize(&host, 0, 0);

    // One state written by the game for each level and for the game over.
    std::map<std::pair<int, int>, Bytes> states;
    for (const auto& entry : std::filesystem::directory_iterator(RAVELMOOR_STATE_CORPUS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (LoadGameState(state.data(), state.size())) {
            states.emplace(std::make_pair(World().level, World().GameMode), state);
        }
    }
    ASSERT_GE(states.size(), 5u) << "the corpus holds every level and a game that is over";

    int accepted = 0;
    int refused = 0;
    int salt = 0;
    for (const auto& [where, good] : states) {
        for (const auto& [at, value] : OneByteChanges(good, salt++)) {
            Bytes crafted = good;
            crafted[at] = value;
            Reseal(crafted);
            if (!LoadGameState(crafted.data(), crafted.size())) {
                ++refused;
                continue;
            }
            ++accepted;
            EXPECT_EQ(PlayLoadedGame(host, crafted.data(), crafted.size(), 300), "")
                << "byte " << at << " set to " << int{value} << " in a state of level " << where.first
                << (where.second == kGameOver ? ", game over" : "");
        }
    }
    // Both ways are taken: the changes reach the checks and get past them.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}
