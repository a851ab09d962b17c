// A player that plays the game through what any host sees: the host calls of
// each frame, never the module's memory. From the sprites it knows the hero
// (always at screen x 180), the opponent in front of him and its frame, a
// bloodbat's height, weapons in flight, barrels and falling stalactites, and
// it presses keys as a person would: it walks right, strikes at the height
// that can hurt what stands in front, and jumps what cannot be struck.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/recording_host.h"

class Autopilot {
public:
    struct KeyEvent {
        std::uint32_t message; // 256 press, 257 release
        std::uint32_t key;     // Windows virtual-key code
    };

    // What the last frame showed, as the scenery and the HUD tell it.
    struct View {
        int level = 0;       // 1 to 4 from the scenery; 0 when none was seen
        int shownScore = 0;  // from the score line
        int hearts = 0;      // hearts drawn in the HUD
        bool fading = false; // the black fade is over the view
    };

    Autopilot();

    // Every host call, as it arrives.
    void Observe(const HostCall& call);
    // After a frame: the keys to send before the next one. `dt` is the time
    // the next Update will pass.
    void Decide(double dt, std::vector<KeyEvent>& out);
    const View& view() const { return view_; }

    // What it remembers from one frame to the next, as bytes, for a host
    // whose savestates hold the autopilot too (the frontend core's rewind and
    // run-ahead). The pictures' roles are not in it: they come again from the
    // textures of the game. LoadMemory refuses, changing nothing, bytes that
    // SaveMemory did not write. Neither allocates once the lists have room
    // (`out` for the bytes, the autopilot's own for what it saw).
    void SaveMemory(std::vector<std::uint8_t>& out) const;
    bool LoadMemory(const std::uint8_t* data, std::size_t size);
    // Whether LoadMemory would take the bytes.
    static bool MemoryReads(const std::uint8_t* data, std::size_t size);

    enum class Role {
        None,
        Hero,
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
        Boss,
        Arrow,
        Spear,
        Bottle,
        Stalactite,
        Heart,
        Black,
        Level1,
        Level2,
        Level3,
        Level4,
    };
    static Role RoleOfPath(const std::string& path);

private:
    struct Sprite {
        Role role;
        float x, y;
        int frame;
    };
    struct Tracked {
        bool seen = false;
        float d = 0; // screen x relative to the hero
    };

    static bool ReadMemory(const std::uint8_t* data, std::size_t size, Autopilot* into);
    bool ChooseAttack(const Sprite& opponent, double closing, std::uint32_t& key) const;
    bool MustJump(double dt) const;
    const Sprite* NearestOpponent() const;
    double Closing(Role role, float d, double dt) const;

    std::vector<Role> roles_; // by texture id
    std::vector<Sprite> sprites_;
    View view_;
    float heroY_ = 395.0f;
    int heroFrame_ = -1;
    bool holdingRight_ = false;
    int framesSinceAttack_ = 1000;
    // Last frame's distances, to tell how fast things close in.
    std::vector<Sprite> lastSprites_;
    double lastDt_ = 1.0 / 60.0;
    // The opponent as last seen: its look and its frame.
    Role lastOpponentRole_ = Role::None;
    int lastOpponentFrame_ = -1;
    double throwIn_ = -1.0; // seconds until a throw that has been wound up, or -1
};
