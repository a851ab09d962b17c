// The ground every subsystem stands on: the one game record, the texture
// catalogue and kinds, the score and the game mode, the shared random
// generator, the sound alias table, and the small helpers through which the
// game reaches the host. It includes nothing from the rooms above it: what it
// needs from the client object is declared in world/links.h.
//
// [SECTION] Texture catalogue and kinds
// [SECTION] Game record
// [SECTION] Score and game mode
// [SECTION] Random generator
// [SECTION] Sound aliases
// [SECTION] Host access
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ravelmoor/minigame.h"
#include "world/links.h"
#include "world/records.h"

// [SECTION] Texture catalogue and kinds --------------------------------------------
// One handle per catalogue row, in the order Initialize loads them.
enum TextureRow : int {
    kTexMousePointer,
    kTexButtonExit,
    kTexBackground03,
    kTexBackground02,
    kTexBackground01,
    kTexForeground01,
    kTexIsland01,
    kTexShip01,
    kTexTobrin,
    kTexMalvek,
    kTexGhoul,
    kTexScreenFrame,
    kTexFireElf,
    kTexGobbler,
    kTexGobblerPirate,
    kTexGobblerShieldLow,
    kTexGobblerShieldHigh,
    kTexArrow,
    kTexSpear,
    kTexSnake,
    kTexHit,
    kTexBloodbat,
    kTexBarrel,
    kTexBlack,
    kTexBackgroundInternalShip,
    kTexForegroundInternalShip,
    kTexBackgroundBeach,
    kTexForegroundBeach,
    kTexSkullCaveEntrance,
    kTexBackground06,
    kTexBackground07,
    kTexIsolene,
    kTexSkeleton,
    kTexNoseGoblin,
    kTexNoseGoblinShaman,
    kTexForeground05,
    kTexForeground04,
    kTexBottle,
    kTexCritterDie,
    kTexStalactite,
    kTexHeart,
    kTextureCount
};

struct TextureCatalogueRow {
    const char* path;
    int mode;
    float frameWidth, frameHeight;
    float originX, originY;
    float left, top, right, bottom;
    int columns, rows;
};

// The 41 rows, in load order.
extern const TextureCatalogueRow kTextureCatalogue[kTextureCount];

// What an actor is, told by the texture it shows.
enum class Kind {
    None,
    Hero,
    Boss,
    Ghoul,
    FireElf,
    Gobbler,
    GobblerShieldLow,
    GobblerShieldHigh,
    GobblerPirate,
    Snake,
    Bloodbat,
    Barrel,
    Skeleton,
    NoseGoblin,
    NoseGoblinShaman,
    Isolene,
    Stalactite,
    HitSpark,
    CritterSplat,
    Other
};

// Refreshes the lookup behind KindOf after the texture handles change.
void RebuildKindTable();

// The kinds by texture id, in a small open-addressed table that
// RebuildKindTable fills once the textures are loaded, so that telling a kind
// is one probe, not a scan. Where a host hands out one id for several
// textures the first row of the kind table wins.
struct KindSlot {
    TextureId id; // -1 = empty
    Kind kind;
};
constexpr std::uint32_t kKindSlots = 64;
extern KindSlot g_kindSlots[kKindSlots];
inline std::uint32_t KindHash(TextureId id) {
    return (static_cast<std::uint32_t>(id) * 2654435761u) >> 26;
}
// The kind of any id, looked up in the table above.
inline Kind ProbeKind(TextureId texture) {
    if (texture == -1) {
        return Kind::None;
    }
    for (std::uint32_t i = KindHash(texture);; i = (i + 1) % kKindSlots) {
        const KindSlot& slot = g_kindSlots[i];
        if (slot.id == texture) {
            return slot.kind;
        }
        if (slot.id == -1) {
            return Kind::Other;
        }
    }
}
// Hosts mostly hand out ids close together: the answers of ProbeKind for the
// ids from the lowest of the textures on are kept in a plain array beside it,
// so that the kind of every texture the game draws is one load.
constexpr std::uint32_t kKindsByIdCount = 128;
struct KindsById {
    TextureId first; // the id of entry 0
    Kind kind[kKindsByIdCount];
};
extern KindsById g_kindsById;
inline Kind KindOf(TextureId texture) {
    const std::uint32_t i = static_cast<std::uint32_t>(texture) - static_cast<std::uint32_t>(g_kindsById.first);
    if (i < kKindsByIdCount) {
        return g_kindsById.kind[i];
    }
    return ProbeKind(texture);
}
inline Kind KindOf(const Actor& a) {
    return KindOf(a.textureId);
}
inline bool IsGobblerFamily(Kind k) {
    return k == Kind::Gobbler || k == Kind::GobblerShieldLow || k == Kind::GobblerShieldHigh ||
           k == Kind::GobblerPirate;
}
inline bool IsShieldedGobbler(Kind k) {
    return k == Kind::GobblerShieldLow || k == Kind::GobblerShieldHigh;
}

// [SECTION] Game record ---------------------------------------------------------------
enum GameModeValue : std::int32_t { kStarting = 0, kPlaying = 1, kGameOver = 4 };

using SoundAliasMap = std::map<std::string, std::vector<std::string>>;

struct GameWorld {
    // Boundary and screens.
    std::int32_t GameMode;       // Starting, Playing or GameOver
    std::int32_t DisplayedScore; // the score as the HUD shows it
    double CountUpClock;         // time gathered toward the next single point
    double GameOverCountdown;    // seconds until the score goes to the host
    double FrameElapsed;         // the frame step stored by Update, at most 0.1
    TextureId textures[kTextureCount];
    SoundAliasMap SoundAliasTable; // alias -> paths, filled once at start-up
    const std::string* musicPath;  // "Media\Music_01.mp3"
    ScreenButton ExitButton;
    MousePointerState MousePointer;
    PointerPosition PointerAtUpdate;

    // Actors.
    Actor hero;
    Actor opponent;
    Actor hitSpark;
    Actor critterSplat;
    Actor Isolene;
    Actor bossFigure;
    Actor stalactites[3];

    RemainsSlot remains[kRemainsSlots];

    // Level flow.
    std::int32_t level;               // 1 to 4
    std::int32_t nextLevel;           // requested next level; 0 = none
    std::int32_t opponentsThisLevel;  // spawn calls counted on this level
    std::int32_t finalOpponentCalled; // flag
    std::int32_t endReached;          // flag: the hero reached the end zone
    float beachEndX;                  // level 3's end mark; 0 = not set
    float caveEndX;                   // level 4's end mark; 0 = not set
    std::int32_t heroFrozen;          // flag: the rescue holds the hero
    std::int32_t bossSpawned;         // flag: the figure became the fighting boss
    std::uint8_t bossEngaged;         // flag: the fighting boss may act
    double rescueDelay;               // wait between the rescue and the fade
    float fadeAlpha;                  // black over the view, 0 to 1
    std::int32_t fadingIn;            // flag: the fade runs back from black
    double heartRegainClock;          // time toward the next regained heart
    double playTime;                  // seconds of play since the new game

    // Scenery.
    float cameraX; // the hero's x, copied each frame
    double scrollDrift1, scrollDrift2, scrollDrift3;

    // The shared random generator's state.
    std::uint32_t randomState;
};

extern GameWorld g_gameWorld; // the one record; reach it through World()
inline GameWorld& World() {
    return g_gameWorld;
}
inline TextureId Texture(TextureRow row) {
    return World().textures[row];
}

// [SECTION] Score and game mode ----------------------------------------------------------
// The score store (world/score.cpp): the client object keeps the word
// (world/links.h), always scrambled; these are the only way to it.
std::int32_t GetScore();
void SetScore(std::int32_t value);
// The raw scrambled word, for tests of the store and for snapshots of a game.
std::uint32_t ScoreWord();
void RestoreScoreWord(std::uint32_t word);
// The score a scrambled word holds, without storing it.
std::int32_t ScoreOfWord(std::uint32_t word);

// The hero is out of hearts: the music stops, the game-over sound plays once.
void EnterGameOver();

// [SECTION] Random generator -----------------------------------------------------------------
constexpr int kRandomMax = 32767;
// A non-negative 15-bit draw.
int Random();
void SeedRandom(std::uint32_t seed);
// Seeds from the wall clock, or from the seed the host fixed.
void SeedRandomFromClock();
void FixRandomSeed(std::uint32_t seed);
// Forgets the seed the host fixed, as at module load.
void ClearFixedSeed();

// [SECTION] Sound aliases ----------------------------------------------------------------------
void AddSoundAlias(const std::string& alias, const std::string& path);
const std::string& PickSound(const std::string& alias);

// [SECTION] Host access ------------------------------------------------------------------------
// Every call into the host goes through these; with no host they do nothing,
// and every sound and music call passes volume 1000. They are inline so that
// a draw costs the host's own call and no more. The host pointer is kept by
// the client object (world/links.h).
constexpr float kHostVolume = 1000.0f;

inline void HostDrawSprite(TextureId texture, float x, float y, std::int32_t frame, std::uint32_t colour,
                           float scaleX = 1.0f, float scaleY = 1.0f) {
    if (IMiniGameHost* host = Host()) {
        host->DrawSprite(texture, x, y, frame, 0.0f, colour, scaleX, scaleY, 0.0f, 0.0f, 1.0f, 1.0f);
    }
}
// A row of one sprite at whole pixels: from x, one every `step` (positive)
// while x is below `end`; the host is looked up once for the row. The
// positions are counted in integers, which is what the same sums in single
// precision give for any row on a screen (far below 2^24).
inline void HostDrawSpriteRow(TextureId texture, int x, float y, int step, int end) {
    if (IMiniGameHost* host = Host()) {
        for (; x < end; x += step) {
            host->DrawSprite(texture, static_cast<float>(x), y, 0, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f,
                             1.0f);
        }
    }
}
inline void HostSetClip(int left, int top, int right, int bottom) {
    if (IMiniGameHost* host = Host()) {
        host->SetClip(left, top, right, bottom);
    }
}
inline void HostDrawText(const std::string& key, float x, float y, float width, float height, int format,
                         std::uint32_t colour) {
    if (IMiniGameHost* host = Host()) {
        host->DrawText(key, x, y, width, height, format, colour);
    }
}
inline void HostPlaySound(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->PlaySound(path, kHostVolume);
    }
}
inline void HostPlayMusic(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->PlayMusic(path, kHostVolume);
    }
}
inline void HostStopSound(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->StopSound(path);
    }
}
inline void HostEndGame(int score) {
    if (IMiniGameHost* host = Host()) {
        host->EndGame(score);
    }
}
inline bool HostGetFrameSize(TextureId texture, float& width, float& height) {
    IMiniGameHost* host = Host();
    return host != nullptr && host->GetFrameSize(texture, width, height);
}

// Opacity trunc(alpha x 255) in the top byte over white; the product is taken
// in the precision of the field it comes from.
inline std::uint32_t OpacityWord(std::int64_t opacity) {
    if (opacity < 0) {
        opacity = 0;
    } else if (opacity > 255) {
        opacity = 255;
    }
    return (static_cast<std::uint32_t>(opacity) << 24) | 0x00FFFFFFu;
}
inline std::uint32_t WhiteWithOpacity(float alpha) {
    const float product = alpha * 255.0f;
    // A value outside 0..1 (a faulty host clock) draws clamped, never undefined.
    if (!(product > 0.0f)) {
        return OpacityWord(0);
    }
    return OpacityWord(product >= 255.0f ? 255 : static_cast<std::int64_t>(product));
}
inline std::uint32_t WhiteWithOpacity(double alpha) {
    const double product = alpha * 255.0;
    if (!(product > 0.0)) {
        return OpacityWord(0);
    }
    return OpacityWord(product >= 255.0 ? 255 : static_cast<std::int64_t>(product));
}
