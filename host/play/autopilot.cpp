// The autopilot's eyes and hands.
//
// [SECTION] Textures by path
// [SECTION] Watching a frame
// [SECTION] Choosing keys
// [SECTION] Its memory as bytes
#include "play/autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ravelmoor/minigame.h"

namespace {
// Plays the game from the host calls alone. Observe gives each texture a role from its path and
// collects the sprites drawn with it; Decide, called once a frame after those draws, turns them
// into key events. A texture must be loaded before it is drawn, because a draw whose id has no
// role is dropped. The sprites of the previous frame are kept to measure speeds, and the current
// list is emptied when Decide ends. SaveMemory and LoadMemory carry this state as bytes, but not
// the texture roles.
constexpr float kHeroScreenX = 180.0f;
// The hero's y when standing. Since y grows downwards, MustJump takes a value more than half a
// pixel smaller as being in the air.
constexpr float kGround = 395.0f;
// A blow lands about three attack frames after the key: 0.4 s at 60 frames a second.
constexpr double kBlowDelay = 0.37;
// The sprites it follows in one frame, with room to spare.
constexpr std::size_t kSpriteRoom = 256;

// Slashes become backslashes as well, so "Media/Heart.dds" and "media\heart.dds" compare equal.
std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '/') {
            c = '\\';
        }
    }
    return out;
}
} // namespace

// [SECTION] Textures by path -------------------------------------------------------------
Autopilot::Role Autopilot::RoleOfPath(const std::string& path) {
    struct Row {
        const char* path;
        Role role;
    };
    // Paths must be written as Lower gives them, in lower case with backslashes, or they never
    // match. The whole path is compared, and a picture not listed gets None, which Observe drops.
    static const Row kRows[] = {
        {"media\\kv_tobrin.dds", Role::Hero},
        {"media\\kv_ghoul.dds", Role::Ghoul},
        {"media\\kv_fire_elf.dds", Role::FireElf},
        {"media\\kv_gobbler.dds", Role::Gobbler},
        {"media\\kv_gobbler_shield_low.dds", Role::GobblerShieldLow},
        {"media\\kv_gobbler_shield_high.dds", Role::GobblerShieldHigh},
        {"media\\gobbler_pirate.dds", Role::GobblerPirate},
        {"media\\kv_snake.dds", Role::Snake},
        {"media\\kv_bloodbat.dds", Role::Bloodbat},
        {"media\\kv_barrel01.dds", Role::Barrel},
        {"media\\skeleton.dds", Role::Skeleton},
        {"media\\nose_goblin.dds", Role::NoseGoblin},
        {"media\\nose_goblin_shaman.dds", Role::NoseGoblinShaman},
        {"media\\malvek.dds", Role::Boss},
        {"media\\kv_arrow.dds", Role::Arrow},
        {"media\\spear.dds", Role::Spear},
        {"media\\bottle.dds", Role::Bottle},
        {"media\\stalactite.dds", Role::Stalactite},
        {"media\\heart.dds", Role::Heart},
        {"media\\black.dds", Role::Black},
        {"media\\kv_background_internal_ship.dds", Role::Level1},
        {"media\\kv_island01.dds", Role::Level2},
        {"media\\kv_background_beach.dds", Role::Level3},
        {"media\\background06.dds", Role::Level4},
    };
    const std::string p = Lower(path);
    for (const Row& r : kRows) {
        if (p == r.path) {
            return r.role;
        }
    }
    return Role::None;
}

// [SECTION] Watching a frame ----------------------------------------------------------------
// Room for the sprites of a crowded frame, so that watching one allocates nothing.
Autopilot::Autopilot() {
    sprites_.reserve(kSpriteRoom);
    lastSprites_.reserve(kSpriteRoom);
}

void Autopilot::Observe(const HostCall& call) {
    switch (call.op) {
    case HostOp::LoadTexture: {
        // The id is used directly as an index, so the upper bound keeps a stray large one from
        // growing roles_ without limit. Ids skipped on the way are filled with None, and an id
        // loaded again takes the role of its new path.
        if (call.texture >= 0 && call.texture < 1 << 20) {
            if (roles_.size() <= static_cast<std::size_t>(call.texture)) {
                roles_.resize(static_cast<std::size_t>(call.texture) + 1, Role::None);
            }
            roles_[static_cast<std::size_t>(call.texture)] = RoleOfPath(call.text);
        }
        break;
    }
    case HostOp::DrawSprite: {
        if (call.texture < 0 || static_cast<std::size_t>(call.texture) >= roles_.size()) {
            break;
        }
        const Role role = roles_[static_cast<std::size_t>(call.texture)];
        if (role == Role::None) {
            break;
        }
        sprites_.push_back(Sprite{role, call.x, call.y, call.frame});
        break;
    }
    case HostOp::DrawText: {
        static const std::string kScore = "MinigamesCommon_Ravelmoor_Score|";
        // The score follows the bar within the key itself: a text ending in "Score|250" sets
        // shownScore to 250.
        if (call.text.compare(0, kScore.size(), kScore) == 0) {
            view_.shownScore = std::atoi(call.text.c_str() + kScore.size());
        }
        break;
    }
    default:
        break;
    }
}

// [SECTION] Choosing keys -------------------------------------------------------------------
namespace {
// Bats and barrels are not counted as fighters; NearestOpponent lets them in by name.
bool IsFighter(Autopilot::Role r) {
    using R = Autopilot::Role;
    return r == R::Ghoul || r == R::FireElf || r == R::Gobbler || r == R::GobblerShieldLow ||
           r == R::GobblerShieldHigh || r == R::GobblerPirate || r == R::Snake || r == R::Skeleton ||
           r == R::NoseGoblin || r == R::NoseGoblinShaman || r == R::Boss;
}

// How close each fighter comes before it strikes; the hero's blow reaches as far.
float ReachOf(Autopilot::Role r) {
    using R = Autopilot::Role;
    switch (r) {
    case R::FireElf:
        return 145.0f;
    case R::GobblerPirate:
        return 120.0f;
    case R::Snake:
    case R::Skeleton:
    case R::NoseGoblin:
    case R::NoseGoblinShaman:
        return 150.0f;
    case R::Boss:
        return 70.0f;
    // Ghoul, Gobbler and both shield roles end up here. Bats and barrels do not, as ChooseAttack
    // has returned before it asks for a reach.
    default:
        return 130.0f;
    }
}
} // namespace

// Nearest means the smallest signed distance, so something just behind the hero wins over
// something ahead: x 130 (-50) beats x 190 (10). Beyond 60 px behind it is ignored. At equal
// distances the one drawn first stays. The pointer leads into sprites_ and must not outlive a
// change to that list.
const Autopilot::Sprite* Autopilot::NearestOpponent() const {
    const Sprite* best = nullptr;
    for (const Sprite& s : sprites_) {
        if (!IsFighter(s.role) && s.role != Role::Bloodbat && s.role != Role::Barrel) {
            continue;
        }
        const float d = s.x - kHeroScreenX;
        if (d < -60.0f) {
            continue;
        }
        if (best == nullptr || d < best->x - kHeroScreenX) {
            best = &s;
        }
    }
    return best;
}

// How fast a thing of this role closes in on the hero, px/s, from the last frame.
double Autopilot::Closing(Role role, float d, double dt) const {
    // Sprites carry no identity, so the one of the same role that was closest to d in the last
    // frame is taken for the same thing. With d at 200, a last distance of 203 and a step of 1/60
    // s, the speed is 180 px/s. The result stays -1 when nothing matches, and callers put their
    // own floor or default in its place.
    double best = -1.0;
    float bestGap = 1e9f;
    for (const Sprite& s : lastSprites_) {
        if (s.role != role) {
            continue;
        }
        const float last = s.x - kHeroScreenX;
        const float gap = std::fabs(last - d);
        // A sprite that was more than 5 px nearer to the hero is passed over, since it would have
        // had to move away.
        if (gap < bestGap && last >= d - 5.0f) {
            bestGap = gap;
            best = (last - d) / (dt > 0 ? dt : 1.0 / 60.0);
        }
    }
    return best;
}

// The key is set only when the answer is true. Bats are judged by where they will be when the blow
// lands, the others by their present distance.
bool Autopilot::ChooseAttack(const Sprite& o, double closing, std::uint32_t& key) const {
    const float d = o.x - kHeroScreenX;
    switch (o.role) {
    case Role::Barrel:
        return false; // nothing reaches a barrel
    case Role::Bloodbat: {
        // Strike so that the blow lands while the bat is 80 to 165 px ahead.
        const double speed = closing > 0 ? closing : 200.0;
        // Where the bat will be when the blow lands. At 200 px/s it covers 74 px in 0.37 s, so
        // from 200 px it is met at 126 and struck at; from 230 px it would be at 156, and the
        // autopilot waits.
        const double at = d - speed * kBlowDelay;
        if (at < 98.0 || at > 148.0) {
            return false;
        }
        // The bat's height picks the key: y of 380 or more takes kKeyD, from 340 up to 380 kKeyS,
        // and anything higher on the screen kKeyA.
        key = o.y >= 380.0f ? kKeyD : (o.y >= 340.0f ? kKeyS : kKeyA);
        return true;
    }
    default:
        break;
    }
    // A little is added to the reach: with the default of 130, the strike may start from 134 px.
    if (d > ReachOf(o.role) + 4.0f) {
        return false;
    }
    switch (o.role) {
    case Role::GobblerShieldLow:
    case Role::GobblerShieldHigh:
        // Strike at the open side; a shield that swaps during the blow blocks it.
        key = o.role == Role::GobblerShieldLow ? kKeyA : kKeyD;
        return true;
    case Role::FireElf:
    case Role::Snake:
        key = kKeyD;
        return true;
    case Role::GobblerPirate:
        // He can be hurt only during his own attack (frames 6 to 10).
        if (o.frame < 6 || o.frame > 8) {
            // A blow is started in frames 6 to 8 only, although he stays open until 10, because it
            // lands some time after the key.
            return false;
        }
        key = kKeyA;
        return true;
    default:
        key = kKeyA;
        return true;
    }
}

// Each threat is turned into the seconds until it arrives, and the jump is made only within a
// window of that time, so that the hero is up at the right moment. Decide must have refreshed
// heroY_ and throwIn_ for this frame first. dt only serves to measure speeds.
bool Autopilot::MustJump(double dt) const {
    if (heroY_ < kGround - 0.5f) {
        return false; // already in the air
    }
    // A barrel group strikes with its first barrel until that has reached the
    // hero, then with its last: only those two need jumping.
    const Sprite* first = nullptr;
    const Sprite* last = nullptr;
    for (const Sprite& s : sprites_) {
        if (s.role == Role::Barrel) {
            first = first == nullptr || s.x < first->x ? &s : first;
            last = last == nullptr || s.x > last->x ? &s : last;
        }
    }
    if (first != nullptr) {
        // With a single barrel both pointers are the same sprite, so the choice makes no
        // difference.
        const Sprite* target = first->x > kHeroScreenX ? first : last;
        const float d = target->x - kHeroScreenX;
        // The floor of 120 px/s covers a barrel without a match in the last frame and keeps the
        // division below positive. At 240 px/s, a barrel 128 px ahead gives 40 / 240 = 0.167 s,
        // inside the window.
        const double v = std::max(Closing(Role::Barrel, d, dt), 120.0);
        const double t = (d - 88.0) / v;
        if (t >= 0.145 && t <= 0.19) {
            return true;
        }
    }
    // A throw wound up in front of the hero: be up when the weapon arrives.
    if (throwIn_ >= 0.0) {
        const Sprite* o = NearestOpponent();
        if (o != nullptr) {
            const double d = o->x - kHeroScreenX;
            // The time left until the weapon is released, plus its flight at an assumed 500 px/s
            // to 86 px from the hero. With 0.15 s left and the thrower 186 px away, that is 0.15 +
            // 0.2 = 0.35 s, so he jumps.
            const double arrival = throwIn_ + (d - 86.0) / 500.0;
            if (arrival >= 0.2 && arrival <= 0.7) {
                return true;
            }
        }
    }
    for (const Sprite& s : sprites_) {
        const float d = s.x - kHeroScreenX;
        switch (s.role) {
        case Role::Arrow:
        case Role::Spear:
        case Role::Bottle: {
            if (d < 40.0f || s.x < 0.0f) {
                break; // passed, or parked out of sight after a strike
            }
            // Up 25 px (45 for a high spear) from 0.1 (0.2) s into a jump until 0.9 (0.8).
            const double v = std::max(Closing(s.role, d, dt), 200.0);
            // An arrow 186 px ahead at 400 px/s is 0.25 s away. A high weapon needs more height
            // under the hero, so its window opens at 0.2 s rather than 0.12 and closes sooner.
            const double t = (d - 86.0) / v;
            const bool high = s.y < 350.0f;
            if (t >= (high ? 0.2 : 0.12) && t <= (high ? 0.6 : 0.7)) {
                return true;
            }
            break;
        }
        case Role::Stalactite: {
            if (s.y <= 70.0f) {
                break; // still hanging
            }
            const double fallen = std::max(0.0, static_cast<double>(s.y) - 64.0);
            // A fall from y 64 at 200 px/s² is assumed, with 1.63 s as its whole length. At y 289
            // it has fallen 225 px, which takes 1.5 s, so 0.13 s are left.
            const double left = 1.63 - std::sqrt(2.0 * fallen / 200.0);
            const double v = std::max(Closing(s.role, d, dt), 0.0);
            // The place where it comes down. A jump is worth making only when that is between the
            // hero and 90 px ahead of him.
            const double at = d - v * left;
            if (left <= 0.35 && at >= 0.0 && at <= 90.0) {
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return false;
}

// The order of the steps matters: the hero's height and the throw timer are brought up to date
// before MustJump reads them, and the sprite lists change places last because Closing needs the
// previous frame. Events are added to out, which is not cleared here.
void Autopilot::Decide(double dt, std::vector<KeyEvent>& out) {
    // What the frame showed.
    view_.hearts = 0;
    // Hearts, fading and the hero's frame start afresh each time, whereas level, shownScore and
    // heroY_ keep their last value when a frame does not show them. A heroFrame_ of -1 rules out
    // an attack.
    view_.fading = false;
    heroFrame_ = -1;
    for (const Sprite& s : sprites_) {
        switch (s.role) {
        case Role::Hero:
            // The match is exact: the hero's picture drawn at another x is not taken for the hero
            // being played.
            if (s.x == kHeroScreenX) {
                heroY_ = s.y;
                heroFrame_ = s.frame;
            }
            break;
        case Role::Heart:
            // Hearts at other heights are not counted as lives shown.
            if (s.y == 563.0f) {
                ++view_.hearts;
            }
            break;
        case Role::Black:
            view_.fading = true;
            break;
        case Role::Level1:
            view_.level = 1;
            break;
        case Role::Level2:
            view_.level = 2;
            break;
        case Role::Level3:
            view_.level = 3;
            break;
        case Role::Level4:
            view_.level = 4;
            break;
        default:
            break;
        }
    }

    // Whether a thrower has begun its throw (its attack starts at frame 4; the
    // weapon leaves at the end of its hit frame).
    if (const Sprite* o = NearestOpponent()) {
        const bool thrower = o->role == Role::FireElf || o->role == Role::NoseGoblin ||
                             o->role == Role::NoseGoblinShaman || o->role == Role::Skeleton;
        const double perFrame = o->role == Role::FireElf ? 0.2 : 0.15;
        const int hitFrame = o->role == Role::FireElf ? 4 : (o->role == Role::Skeleton ? 6 : 5);
        if (throwIn_ >= 0.0) {
            throwIn_ -= lastDt_;
            if (throwIn_ < -0.2) {
                throwIn_ = -1.0;
            }
        }
        if (thrower && o->role == lastOpponentRole_ && o->frame != lastOpponentFrame_ && o->frame >= 4 &&
            o->frame <= hitFrame) {
            // Set when the picture changes, so one held for several frames does not restart the
            // timer. A skeleton at frame 4 has three pictures to go, 0.15 * 3 = 0.45 s, and at
            // frame 5 the estimate becomes 0.3 s.
            throwIn_ = perFrame * (hitFrame - o->frame + 1);
        }
        lastOpponentRole_ = o->role;
        lastOpponentFrame_ = o->frame;
    } else {
        lastOpponentRole_ = Role::None;
        throwIn_ = -1.0;
    }

    // A barrel group wider than one jump clears is let roll past standing:
    // one jump for its first barrel, another for its last.
    float firstBarrel = 1e9f;
    float lastBarrel = -1e9f;
    for (const Sprite& s : sprites_) {
        if (s.role == Role::Barrel) {
            firstBarrel = std::min(firstBarrel, s.x);
            lastBarrel = std::max(lastBarrel, s.x);
        }
    }
    // Barrels at 300 and 420 are 120 px apart, so the hero stands until the last one is at x 177
    // or less. With no barrels, lastBarrel is still -1e9 and the first test fails.
    const bool standForBarrels = lastBarrel > kHeroScreenX - 3.0f && lastBarrel - firstBarrel >= 120.0f;
    // holdingRight_ mirrors the key's state, so events go out only when it changes and not every
    // frame.
    if (!holdingRight_ && !standForBarrels) {
        out.push_back({kMessageKeyUp, kKeyLeft});
        out.push_back({kMessageKeyDown, kKeyRight});
        holdingRight_ = true;
    } else if (holdingRight_ && standForBarrels) {
        out.push_back({kMessageKeyUp, kKeyRight});
        holdingRight_ = false;
    }
    ++framesSinceAttack_;
    // A jump does not rule out an attack: both may be sent in the same frame.
    if (MustJump(lastDt_)) {
        out.push_back({kMessageKeyDown, kKeySpace});
        out.push_back({kMessageKeyUp, kKeySpace});
    }
    // The hero can strike from standing or walking forward.
    const bool canAct = (heroFrame_ >= 20 && heroFrame_ <= 23) || (heroFrame_ >= 35 && heroFrame_ <= 39);
    const Sprite* o = NearestOpponent();
    std::uint32_t key = 0;
    // The counter was raised above, so the third call after a blow is the first that may strike
    // again. key is read only if ChooseAttack returned true.
    if (canAct && o != nullptr && framesSinceAttack_ >= 3 &&
        ChooseAttack(*o, Closing(o->role, o->x - kHeroScreenX, lastDt_), key)) {
        out.push_back({kMessageKeyDown, key});
        out.push_back({kMessageKeyUp, key});
        framesSinceAttack_ = 0;
    }

    // Swapping keeps the room both lists have reserved, where a copy would do needless work.
    lastSprites_.swap(sprites_);
    sprites_.clear();
    // Kept for the next call, which measures how far things have moved since this frame. A step of
    // zero leaves the earlier value, so speeds are not divided by zero.
    lastDt_ = dt > 0 ? dt : lastDt_;
}

// [SECTION] Its memory as bytes ------------------------------------------------------------
// Little-endian words, floats and doubles by their bit patterns, in the order
// of the members; each sprite list is its count, then its sprites.
namespace {
constexpr std::uint32_t kMemoryMagic = 0x4D50414Bu; // "KAPM"
// A larger count is refused before any of its sprites is read.
constexpr std::size_t kMostMemorySprites = 4096;

// Shifting gives the same bytes on every machine: 0x1234 in 4 bytes becomes 34 12 00 00. Bits
// above the width asked for are dropped.
void PutWord(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
}

// Reading never passes the end: a read that is too long clears ok, yields 0 and leaves the
// position alone. Since ok is not set again, many fields can be read in a row and judged once.
struct MemoryReader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;
    std::uint64_t word(int bytes) {
        if (end - at < bytes) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int b = 0; b < bytes; ++b) {
            v |= static_cast<std::uint64_t>(*at++) << (8 * b);
        }
        return v;
    }
    float single() {
        const auto bits = static_cast<std::uint32_t>(word(4));
        float f;
        // Copying the bits restores the exact value; reading them through a cast pointer would
        // break the aliasing rules.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double real() {
        const std::uint64_t bits = word(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
};

void PutSingle(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutWord(out, bits, 4);
}

void PutReal(std::vector<std::uint8_t>& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PutWord(out, bits, 8);
}

// The highest role byte accepted on loading, so Level4 has to remain the last role: one numbered
// above it would be saved but then refused.
constexpr int kLastRole = static_cast<int>(Autopilot::Role::Level4);
} // namespace

// The order and widths must match ReadMemory field by field, so a change here needs the same
// change there. Each list takes 4 bytes plus 13 for each sprite. roles_ is not written, so whoever
// loads this still needs the LoadTexture calls to recognise sprites.
void Autopilot::SaveMemory(std::vector<std::uint8_t>& out) const {
    out.clear();
    PutWord(out, kMemoryMagic, 4);
    for (const std::vector<Sprite>* list : {&sprites_, &lastSprites_}) {
        PutWord(out, list->size(), 4);
        for (const Sprite& s : *list) {
            PutWord(out, static_cast<std::uint32_t>(s.role), 1);
            PutSingle(out, s.x);
            PutSingle(out, s.y);
            PutWord(out, static_cast<std::uint32_t>(s.frame), 4);
        }
    }
    PutWord(out, static_cast<std::uint32_t>(view_.level), 4);
    PutWord(out, static_cast<std::uint32_t>(view_.shownScore), 4);
    PutWord(out, static_cast<std::uint32_t>(view_.hearts), 4);
    PutWord(out, view_.fading ? 1 : 0, 1);
    PutSingle(out, heroY_);
    PutWord(out, static_cast<std::uint32_t>(heroFrame_), 4);
    PutWord(out, holdingRight_ ? 1 : 0, 1);
    PutWord(out, static_cast<std::uint32_t>(framesSinceAttack_), 4);
    PutReal(out, lastDt_);
    PutWord(out, static_cast<std::uint32_t>(lastOpponentRole_), 1);
    PutWord(out, static_cast<std::uint32_t>(lastOpponentFrame_), 4);
    PutReal(out, throwIn_);
}

// Read twice: once to judge the bytes, whole, and once into `into` (null the
// first time), into the lists it has, so that a load allocates nothing.
bool Autopilot::ReadMemory(const std::uint8_t* data, std::size_t size, Autopilot* into) {
    MemoryReader in{data, data + size};
    if (in.word(4) != kMemoryMagic) {
        return false;
    }
    // Both passes walk the lists through the same code; null pointers make the first one consume
    // and check the bytes without storing them.
    for (std::vector<Sprite>* list :
         {into != nullptr ? &into->sprites_ : nullptr, into != nullptr ? &into->lastSprites_ : nullptr}) {
        const std::uint64_t count = in.word(4);
        if (count > kMostMemorySprites) {
            return false;
        }
        if (list != nullptr) {
            list->clear();
        }
        // Testing ok ends the loop at the first short read, so a count larger than the data behind
        // it costs one failed sprite at most.
        for (std::uint64_t i = 0; i < count && in.ok; ++i) {
            const auto role = static_cast<int>(in.word(1));
            const float x = in.single(), y = in.single();
            const auto frame = static_cast<std::int32_t>(in.word(4));
            if (role > kLastRole) {
                return false;
            }
            if (list != nullptr) {
                list->push_back(Sprite{static_cast<Role>(role), x, y, frame});
            }
        }
    }
    View view;
    view.level = static_cast<std::int32_t>(in.word(4));
    view.shownScore = static_cast<std::int32_t>(in.word(4));
    view.hearts = static_cast<std::int32_t>(in.word(4));
    const std::uint64_t fading = in.word(1);
    const float heroY = in.single();
    const auto heroFrame = static_cast<std::int32_t>(in.word(4));
    const std::uint64_t holding = in.word(1);
    const auto sinceAttack = static_cast<std::int32_t>(in.word(4));
    const double lastDt = in.real();
    const auto lastRole = static_cast<int>(in.word(1));
    const auto lastFrame = static_cast<std::int32_t>(in.word(4));
    const double throwIn = in.real();
    // Bytes left over are refused just as missing ones are. On the second pass the sprite lists
    // are already overwritten by now, which is why the bytes must have been judged before.
    if (!in.ok || in.at != in.end || fading > 1 || holding > 1 || lastRole > kLastRole) {
        return false;
    }
    if (into == nullptr) {
        return true;
    }
    Autopilot& a = *into;
    a.view_ = view;
    a.view_.fading = fading != 0;
    a.heroY_ = heroY;
    a.heroFrame_ = heroFrame;
    a.holdingRight_ = holding != 0;
    a.framesSinceAttack_ = sinceAttack;
    a.lastDt_ = lastDt;
    a.lastOpponentRole_ = static_cast<Role>(lastRole);
    a.lastOpponentFrame_ = lastFrame;
    a.throwIn_ = throwIn;
    return true;
}

bool Autopilot::MemoryReads(const std::uint8_t* data, std::size_t size) {
    // Without a target nothing is stored, so this tells whether LoadMemory would accept the bytes.
    return ReadMemory(data, size, nullptr);
}

bool Autopilot::LoadMemory(const std::uint8_t* data, std::size_t size) {
    // The second pass runs only if the first accepted everything, so a refused load leaves the
    // autopilot as it was. The bytes must not change between the two.
    return ReadMemory(data, size, nullptr) && ReadMemory(data, size, this);
}
