// The course of a game: the new game, the world frame with its fixed order of
// steps and draws, the hearts the hero wins back over time, and the end of a
// level with its fade to black, the switch to the next level and back.
//
// [SECTION] New game
// [SECTION] Hearts regained
// [SECTION] Level completion, fade and switch
// [SECTION] World frame
#include <cmath>
#include <cstdint>

#include "actors/actors.h"
#include "levels/levels.h"
#include "opponents/opponents.h"
#include "world/world.h"

namespace {
const std::string kHeartGain = "Media\\Heart_Gain.wav";
const std::string kLevelComplete = "Media\\Level_Complete.mp3";

// The view the world is drawn in, and the whole screen around it.
constexpr int kViewLeft = 96, kViewTop = 70, kViewRight = 706, kViewBottom = 527;
constexpr int kScreenWidth = 800, kScreenHeight = 600;

// The hero starts every level here.
constexpr float kLevelStartX = 180.0f;
constexpr float kGroundY = 395.0f;

// The fade runs at half an opacity step per second: two seconds each way.
constexpr float kFadeRate = 0.5f;
// The 64-pixel black picture, scaled to cover the view.
constexpr float kBlackScale = 25.0f;

constexpr std::int32_t kFullHearts = 3;

bool Present(const Actor& a) {
    return a.textureId != -1;
}

void ViewClip() {
    HostSetClip(kViewLeft, kViewTop, kViewRight, kViewBottom);
}
void ScreenClip() {
    HostSetClip(0, 0, kScreenWidth, kScreenHeight);
}
} // namespace

// [SECTION] New game -----------------------------------------------------------------
void StartNewGame() {
    GameWorld& w = World();
    SeedRandomFromClock();
    ClearRemains();
    ResetActor(w.opponent, -1);
    w.playTime = 0.0;
    w.GameMode = kPlaying;
    SetScore(0);
    w.DisplayedScore = 0;
    HostPlayMusic(*w.musicPath);
}

// [SECTION] Hearts regained ----------------------------------------------------------
namespace {
// Seconds between two regained hearts: 5 in the first ten seconds of play, one
// more for every further ten. A play time no clock could reach is held at a
// bound far beyond any game, so the whole-seconds conversion stays defined.
double RegainInterval(double playTime) {
    constexpr double kLongestPlay = 1e15;
    double whole = 0.0;
    if (playTime == playTime) { // not NaN
        whole =
            std::trunc(playTime < -kLongestPlay ? -kLongestPlay : (playTime > kLongestPlay ? kLongestPlay : playTime));
    }
    return static_cast<double>(static_cast<std::int64_t>(whole) / 10 + 5);
}

void RegainHeart() {
    GameWorld& w = World();
    Actor& hero = w.hero;
    w.heartRegainClock += static_cast<float>(w.FrameElapsed);
    const std::int32_t h = hero.hitPoints;
    if (h < kFullHearts && h > 0 && w.heartRegainClock >= RegainInterval(w.playTime)) {
        hero.hitPoints = h + 1 < hero.maxHitPoints ? h + 1 : hero.maxHitPoints;
        HostPlaySound(kHeartGain);
        w.heartRegainClock = 0.0;
    }
}
} // namespace

// [SECTION] Level completion, fade and switch ------------------------------------------
namespace {
// The level a switch goes to. A request names it; a level that ends with none
// pending (the hero standing at exactly 5000 when the end zone caught him)
// goes on to the one that follows, never to a level that has no scenery.
std::int32_t LevelAfterSwitch(const GameWorld& w) {
    if (w.nextLevel >= 1 && w.nextLevel <= 4) {
        return w.nextLevel;
    }
    return w.level >= 1 && w.level <= 3 ? w.level + 1 : 1;
}

void SwitchLevel() {
    GameWorld& w = World();
    w.level = LevelAfterSwitch(w);
    w.fadeAlpha = 1.0f;
    w.nextLevel = 0;
    w.opponentsThisLevel = 0;
    SetPosition(w.hero, kLevelStartX, kGroundY);
    w.finalOpponentCalled = 0;
    w.beachEndX = 0.0f;
    w.endReached = 0;
    w.caveEndX = 0.0f;
    w.heroFrozen = 0;
    w.bossSpawned = 0;
    w.rescueDelay = 0.0;
    w.bossEngaged = 0;
    SpawnOpponent();
    // The music starts again from its beginning.
    HostStopSound(*w.musicPath);
    HostPlayMusic(*w.musicPath);
    w.fadingIn = 1;
}

// Whether the hero stands where the level ends. On the cave level this also
// runs down the wait after the rescue.
bool AtLevelEnd(GameWorld& w, float d) {
    const float heroX = w.hero.x;
    switch (w.level) {
    case 3:
        return w.beachEndX != 0.0f && heroX >= w.beachEndX - 450.0f;
    case 4:
        w.rescueDelay -= d;
        if (w.rescueDelay < 0.0) {
            w.rescueDelay = 0.0;
        }
        return w.caveEndX != 0.0f && heroX >= w.caveEndX - 340.0f;
    default:
        return true;
    }
}

void RunLevelCompletion() {
    GameWorld& w = World();
    const float d = static_cast<float>(w.FrameElapsed);
    const bool atEnd = AtLevelEnd(w, d);
    const bool completed = !Present(w.opponent) && atEnd;
    const bool runs = (w.fadingIn != 0 || w.fadeAlpha != 0.0f || completed) && !(w.level == 4 && w.rescueDelay != 0.0);
    if (!runs) {
        return;
    }
    if (w.fadingIn != 0) {
        w.fadeAlpha -= d * kFadeRate;
    } else {
        // The fade-out begins in the first frame that moves it; a frame without
        // time would begin it again and again, repeating the closing sound.
        if (w.fadeAlpha == 0.0f && d > 0.0f) {
            HostStopSound(*w.musicPath);
            if (w.level >= 1 && w.level <= 3) {
                HostPlaySound(kLevelComplete);
            }
        }
        w.fadeAlpha += d * kFadeRate;
    }
    if (w.fadeAlpha > 1.0f) {
        SwitchLevel();
    } else if (w.fadeAlpha < 0.0f) {
        w.fadeAlpha = 0.0f;
        w.fadingIn = 0;
    }
    HostDrawSprite(Texture(kTexBlack), 0.0f, 0.0f, 0, WhiteWithOpacity(w.fadeAlpha), kBlackScale, kBlackScale);
}
} // namespace

// [SECTION] World frame ------------------------------------------------------------------
namespace {
// The opponent's thrown weapon is drawn at its place in the view; the weapon
// keeps its world x, which is put back once it is drawn.
void DrawOpponentWeapon() {
    GameWorld& w = World();
    Actor& opp = w.opponent;
    if (!Present(opp) || !(opp.projectileX > -308.0f)) {
        return;
    }
    const float worldX = opp.projectileX;
    opp.projectileX = worldX + 180.0f - w.hero.x;
    DrawProjectile();
    opp.projectileX = worldX;
}

void RunEffect(Actor& a) {
    if (!Present(a)) {
        return;
    }
    UpdateActor(a);
    if (Present(a)) {
        DrawActor(a);
    }
}
} // namespace

void RunWorldFrame() {
    GameWorld& w = World();
    Actor& hero = w.hero;
    Actor& opp = w.opponent;

    ViewClip();
    StepActor(hero);
    UpdateActor(hero);
    if (Present(opp)) {
        UpdateActor(opp);
        // The waiting boss is animated but holds still until the hero comes
        // close; this looks at the texture alone, so an opponent the update
        // just removed is still stepped.
        if (!(KindOf(opp) == Kind::Boss && w.bossEngaged == 0)) {
            StepActor(opp);
        }
    }
    FadeRemains();
    DrawBackgrounds();
    DrawRemains();
    const bool bat = KindOf(opp) == Kind::Bloodbat;
    if (Present(opp) && !bat) {
        DrawActor(opp);
    }
    if (Present(hero)) {
        DrawActor(hero);
    }
    DrawFallingRemains();
    // A bat flies in front of the hero.
    if (bat) {
        DrawActor(opp);
    }
    RegainHeart();
    DrawOpponentWeapon();
    RunEffect(w.critterSplat);
    RunEffect(w.hitSpark);
    DrawForegrounds();
    ScreenClip();
    HostDrawSprite(Texture(kTexScreenFrame), 0.0f, 0.0f, 0, 0xFFFFFFFFu);
    ViewClip();
    RunLevelCompletion();
    ScreenClip();
}
