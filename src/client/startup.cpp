// Start-up: the module's load defaults, the catalogue loaded into its
// handles, and the sixteen steps of Initialize.
//
// [SECTION] Module load
// [SECTION] Start-up
#include "actors/actors.h"
#include "client/client.h"
#include "hero/hero.h"
#include "levels/levels.h"
#include "opponents/opponents.h"

// [SECTION] Module load ----------------------------------------------------------------------
// The record and its defaults sit in one file, so that the record is built
// before the defaults are applied to it at load.
GameWorld g_gameWorld;

namespace {
const std::string kMusicPath = "Media\\Music_01.mp3";
const std::string kJumpAlias = "Jump_Tobrin";
const char* const kJumpSounds[] = {"Media\\Jump_Tobrin_01.wav", "Media\\Jump_Tobrin_02.wav",
                                   "Media\\Jump_Tobrin_03.wav", "Media\\Jump_Tobrin_04.wav"};
} // namespace

void ApplyModuleLoadDefaults() {
    GameWorld& w = g_gameWorld;
    w = GameWorld{};
    for (TextureId& t : w.textures) {
        t = -1;
    }
    w.musicPath = &kMusicPath;
    w.ExitButton = ScreenButton{false, -1, 0.0f, 0.0f, false};
    w.MousePointer = MousePointerState{-1, 0.0f, 0.0f};
    for (Actor* a : {&w.hero, &w.opponent, &w.hitSpark, &w.critterSplat, &w.Isolene, &w.bossFigure, &w.stalactites[0],
                     &w.stalactites[1], &w.stalactites[2]}) {
        ResetActor(*a, -1);
    }
    for (RemainsSlot& r : w.remains) {
        r.texture = -1;
    }
    w.level = 1;
    RebuildKindTable();
    ResetClientState();
    ClearFixedSeed();
    SeedRandomFromClock();
}

namespace {
// Module load: the record is zero-filled by the loader, then given its defaults.
struct ModuleLoad {
    ModuleLoad() { ApplyModuleLoadDefaults(); }
} g_moduleLoad;
} // namespace

namespace {
// The host is handed strings; these are built once, not per call.
std::string g_cataloguePaths[kTextureCount];

void LoadTextureRow(IMiniGameHost* host, int row) {
    const TextureCatalogueRow& r = kTextureCatalogue[row];
    std::string& path = g_cataloguePaths[row];
    if (path.empty()) {
        path = r.path;
    }
    World().textures[row] = host->LoadTexture(path, r.mode, r.frameWidth, r.frameHeight, r.originX, r.originY, r.left,
                                              r.top, r.right, r.bottom, r.columns, r.rows);
}
} // namespace

// [SECTION] Start-up ----------------------------------------------------------------------------
void LoadTextureCatalogue(IMiniGameHost* host) {
    for (int row = 0; row < kTextureCount; ++row) {
        LoadTextureRow(host, row);
    }
    RebuildKindTable();
}

void InitializeGame(IMiniGameHost* host) {
    GameWorld& w = World();
    InitializeHostPointer(host);
    // Row 1 is the pointer, row 2 the exit button, then the rest in order.
    LoadTextureCatalogue(host);
    w.MousePointer.texture = w.textures[kTexMousePointer];
    w.ExitButton = ScreenButton{false, w.textures[kTexButtonExit], 733.0f, 544.0f, true};
    for (const char* path : kJumpSounds) {
        AddSoundAlias(kJumpAlias, path);
    }
    SetScore(0);
    w.DisplayedScore = 0;
    w.GameMode = kStarting;
    StartNewGame();
    w.GameMode = kPlaying;
    SetUpHero();
    SetUpIsolene();
    SetUpStalactites();
    SetUpBossFigure();
    ClearRemains();
    SetUpHitSpark();
    SpawnOpponent();
}
