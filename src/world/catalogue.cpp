// The texture catalogue in load order, and the sound alias table.
//
// [SECTION] Texture catalogue
// [SECTION] Sound aliases
#include "world/world.h"

// [SECTION] Texture catalogue ------------------------------------------------------------
namespace {
// 0.9766 as written is the single-precision constant, not 1000/1024.
constexpr float kSheetRight = 0.9766f;
// Sits in the frame width and height columns where the other rows give a size. Only the mouse
// pointer row uses it, so code that reads those columns must treat a negative size as a marker and
// not do arithmetic with it.
constexpr float kWhole = -1.0f;
} // namespace

// clang-format off
const TextureCatalogueRow kTextureCatalogue[kTextureCount] = {
    // path                                          mode  frame w, h        origin x, y   region l, t, r, b            cols rows
    {"Media\\Mouse_Pointer.dds",                        0, kWhole, kWhole,   0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Button_Exit2.dds",                         0, 47, 47,           0, 0,         0, 0, 1, 1,                  1, 2},
    {"Media\\KV_Background03.dds",                      2, 192, 192,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Background02.dds",                      0, 128, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Background01.dds",                      0, 256, 256,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Foreground01.dds",                      0, 256, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Island01.dds",                          0, 128, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Ship01.dds",                               0, 256, 256,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Tobrin.dds",                            0, 200, 128,         0, 128,       0, 0, kSheetRight, 1,        5, 8},
    {"Media\\Malvek.dds",                               0, 200, 128,         0, 128,       0, 0, kSheetRight, 1,        5, 8},
    {"Media\\KV_Ghoul.dds",                             0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\KV_Background_Scroll_Ravelmoor.dds",       0, 800, 600,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Fire_Elf.dds",                          0, 64, 64,           0, 64,        0, 0, 1, 1,                  4, 4},
    {"Media\\KV_Gobbler.dds",                           0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\Gobbler_Pirate.dds",                       0, 160, 160,         0, 160,       0, 0, 0.9375f, 0.9375f,      6, 3},
    {"Media\\KV_Gobbler_Shield_Low.dds",                0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\KV_Gobbler_Shield_High.dds",               0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\KV_Arrow.dds",                             0, 48, 16,           5, 8,         0, 0, 1, 1,                  1, 1},
    {"Media\\Spear.dds",                                0, 128, 32,          10, 16,       0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Snake.dds",                             0, 64, 64,           0, 64,        0, 0, 1, 1,                  2, 2},
    {"Media\\KV_Hit.dds",                               0, 80, 80,           40, 40,       0, 0, 0.9375f, 0.9375f,      3, 3},
    {"Media\\KV_Bloodbat.dds",                          0, 64, 64,           0, 48,        0, 0, 1, 1,                  2, 2},
    {"Media\\KV_Barrel01.dds",                          0, 64, 64,           7, 59,        0, 0, 1, 1,                  2, 2},
    {"Media\\Black.dds",                                0, 64, 64,           0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Background_Internal_Ship.dds",          0, 256, 512,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Foreground_Internal_Ship.dds",          0, 256, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Background_Beach.dds",                  0, 256, 256,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\KV_Foreground_Beach.dds",                  0, 256, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Skull_Cave_Entrance.dds",                  0, 256, 512,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Background06.dds",                         2, 256, 512,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Background07.dds",                         2, 512, 512,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Isolene.dds",                              0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 2},
    {"Media\\Skeleton.dds",                             0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\Nose_Goblin.dds",                          0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\Nose_Goblin_Shaman.dds",                   0, 128, 128,         0, 128,       0, 0, 1, 1,                  4, 4},
    {"Media\\Foreground05.dds",                         0, 256, 128,         0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Foreground04.dds",                         0, 256, 64,          0, 0,         0, 0, 1, 1,                  1, 1},
    {"Media\\Bottle.dds",                               0, 64, 64,           32, 32,       0, 0, 1, 1,                  2, 2},
    {"Media\\KV_Critter_Die.dds",                       0, 64, 64,           32, 32,       0, 0, 1, 1,                  2, 2},
    {"Media\\Stalactite.dds",                           0, 64, 64,           0, 0,         0, 0, 1, 1,                  4, 4},
    {"Media\\Heart.dds",                                0, 24, 24,           12, 12,       0, 0, 1, 1,                  1, 1},
};
// clang-format on

// [SECTION] Sound aliases ---------------------------------------------------------------------
namespace {
// PickSound returns a reference, so its answer for a missing alias has to be an object that
// outlives the call; a local string there would leave the caller with a dangling reference.
const std::string kNoSound;
} // namespace

// Appends one more path to the alias's list, creating the list on first use. Duplicates are kept
// and act as weights for PickSound: adding path A twice and path B once gives A two of the three
// places. Appending can make the vector reallocate, so a reference that PickSound returned earlier
// for the same alias must not be held across this call.
void AddSoundAlias(const std::string& alias, const std::string& path) {
    // Checked before the table is touched, because the indexing below inserts the alias as soon as
    // it is used. A rejected path therefore leaves no alias behind with an empty list.
    if (alias.empty() || path.empty()) {
        return;
    }
    World().SoundAliasTable[alias].push_back(path);
}

// Looks up the alias and returns one of its paths, drawing from the shared generator when there is
// a choice. The result refers to the string inside the table, not to a copy, so use it before the
// alias's list changes.
const std::string& PickSound(const std::string& alias) {
    const SoundAliasMap& table = World().SoundAliasTable;
    // A lookup with find leaves the table as it was when the alias is unknown, whereas indexing
    // would need a mutable table and would insert an entry.
    const auto it = table.find(alias);
    // The test for an empty list also guards the code below: front() on an empty vector is
    // undefined, and the remainder would divide by zero.
    if (it == table.end() || it->second.empty()) {
        return kNoSound;
    }
    const std::vector<std::string>& paths = it->second;
    // A lone path is returned without calling Random(), so the shared random state does not
    // advance. Giving such an alias a second path makes each pick consume a draw, which shifts
    // later random results in a game played from a fixed seed.
    if (paths.size() == 1) {
        return paths.front();
    }
    // Random() yields 0 to 32767, so the cast never sees a negative number and the remainder is
    // always a valid index. With three paths, a draw of 32767 gives 32767 % 3 = 1, the second path
    // added. The split is only nearly even: indices 0 and 1 each match 10923 draws, index 2
    // matches 10922.
    return paths[static_cast<std::size_t>(Random()) % paths.size()];
}
