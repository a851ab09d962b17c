// The course of a game: the new game, the order of the world frame, the fade
// between levels and the switch, and the hearts won back over time.
#include <cmath>
#include <cstdio>
#include <limits>

#include "fixture.h"
#include "levels/levels.h"

namespace {
// These tests set the shared game world by hand, run one or more world frames, then check the
// fields left behind and the calls the recording host received. Trace turns those calls into short
// lines, Only and SoundsAndMusic pick some of them out, and Joined makes whole lists comparable as
// text. FlowTest prepares a playing hero with loaded textures, and its RunFrame empties the
// recording first, so a trace covers a single frame. The time step comes from FrameElapsed, which
// a test must set before it runs a frame. Looping tests keep one world throughout, so they put
// back the fields an earlier pass changed.
const char* const kMusic = "Media\\Music_01.mp3";
const char* const kLevelComplete = "Media\\Level_Complete.mp3";
const char* const kHeartGain = "Media\\Heart_Gain.wav";

// A frame's host calls, one short line each: sprites by picture name and
// place (with frame, opacity and scale where they are not the plain ones),
// clips, sounds and music.
std::vector<std::string> Trace(const RecordingHost& host) {
    std::vector<std::string> out;
    char buf[160];
    for (const HostCall& c : host.calls()) {
        switch (c.op) {
        case HostOp::DrawSprite: {
            const RecordingHost::TextureInfo* info = host.textureInfo(c.texture);
            // A texture the host has no record of still gets a line, under "?", so a stray sprite
            // cannot vanish from a comparison.
            std::string name = info != nullptr ? info->path : "?";
            if (name.rfind("Media\\", 0) == 0) {
                // Six characters go in front and four behind: "Media\\Black.dds" has 15, so 15 -
                // 10 = 5 remain, "Black". The cut relies on an extension of three letters and its
                // dot.
                name = name.substr(6, name.size() - 10);
            }
            std::snprintf(buf, sizeof buf, "%s %g,%g", name.c_str(), c.x, c.y);
            std::string line = buf;
            // The first frame adds no suffix, so an actor at rest reads as just its name and
            // place.
            if (c.frame != 0) {
                line += " #" + std::to_string(c.frame);
            }
            if (c.colour != 0xFFFFFFFFu) {
                // The opacity is the top byte of the colour, so 0x80FFFFFF adds "a128". A tint at
                // full opacity would show as "a255".
                line += " a" + std::to_string(c.colour >> 24);
            }
            if (c.scaleX != 1.0f || c.scaleY != 1.0f) {
                std::snprintf(buf, sizeof buf, " x%g,%g", c.scaleX, c.scaleY);
                line += buf;
            }
            out.push_back(line);
            break;
        }
        case HostOp::SetClip:
            std::snprintf(buf, sizeof buf, "clip %d,%d,%d,%d", c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            out.emplace_back(buf);
            break;
        case HostOp::PlaySound:
            out.push_back("sound " + c.text);
            break;
        case HostOp::PlayMusic:
            out.push_back("music " + c.text);
            break;
        case HostOp::StopSound:
            out.push_back("stop " + c.text);
            break;
        // Other host calls leave no line, so comparing two traces says nothing about them.
        default:
            break;
        }
    }
    return out;
}

// A tiled row as the host sees it: one sprite every `width` from `firstX` on.
void Row(std::vector<std::string>& out, const char* name, int y, int firstX, int width) {
    // The last sprite starts left of 800: from -8 in steps of 192 come -8, 184, 376, 568 and 760.
    for (int x = firstX; x < 800; x += width) {
        out.push_back(std::string(name) + " " + std::to_string(x) + "," + std::to_string(y));
    }
}

// One line per call, so that a failing comparison shows the lines that differ.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

std::vector<std::string> Only(const std::vector<std::string>& trace, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        // Searching back from position 0 can match only at the start, so this is a prefix test; a
        // name further along the line does not count.
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> SoundsAndMusic(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        if (line.rfind("sound ", 0) == 0 || line.rfind("music ", 0) == 0 || line.rfind("stop ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The opacity of the black fade in the frame's calls; -1 when none was drawn.
int BlackOpacity(const RecordingHost& host) {
    // The -1 keeps "no black sprite" apart from a black sprite at opacity 0, which a frame without
    // time can draw. If black is drawn twice, the later opacity counts.
    int opacity = -1;
    const int black = host.textureFor("Media\\Black.dds");
    for (const HostCall& c : host.callsOf(HostOp::DrawSprite)) {
        if (c.texture == black) {
            opacity = static_cast<int>(c.colour >> 24);
        }
    }
    return opacity;
}

// The hero has all his hearts here, so none comes back unless a test lowers them first. The level
// is not set, so it stays at its load default, 1.
class FlowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // This must come before the first Tex, which reads the texture table that the loading
        // fills.
        Bare();
        w.GameMode = kPlaying;
        ResetActor(w.hero, Tex(kTexTobrin));
        SetPosition(w.hero, 180.0f, 395.0f);
        w.hero.hitPoints = 3;
        w.hero.maxHitPoints = 3;
    }
    // An opponent standing far ahead, which keeps a level from completing.
    void FarOpponent(TextureRow kind = kTexGobbler) {
        ResetActor(w.opponent, Tex(kind));
        SetPosition(w.opponent, w.hero.x + 3000.0f, 395.0f);
    }
    // The recording is emptied before the frame, not after it, so the calls stay readable until
    // the next one.
    void RunFrame() {
        host.clear();
        RunWorldFrame();
    }
};
} // namespace

// ---- New game -----------------------------------------------------------------------------
TEST_F(FlowTest, ANewGameResetsPlayAndStartsTheMusicButTouchesNoLevel) {
    // Remains, opponent, clock, mode and scores get values a new game has to wipe, while level 3
    // and the cave mark stand in for what it has to leave alone.
    w.remains[2].texture = Tex(kTexHeart);
    FarOpponent();
    w.playTime = 75.0;
    w.GameMode = kGameOver;
    SetScore(420);
    w.DisplayedScore = 400;
    w.level = 3;
    w.caveEndX = 1234.0f;
    FixRandomSeed(77);
    SeedRandom(77);
    // The expected first draw is taken from seed 77, then the generator is moved to seed 1. The
    // draw after StartNewGame can match only if the new game seeds again with the fixed seed.
    const int firstDraw = Random();
    SeedRandom(1);

    StartNewGame();

    EXPECT_EQ(Trace(host), std::vector<std::string>{std::string("music ") + kMusic});
    EXPECT_EQ(host.calls()[0].volume, 1000.0f);
    EXPECT_EQ(Random(), firstDraw) << "seeded with the fixed seed";
    for (const RemainsSlot& r : w.remains) {
        EXPECT_EQ(r.texture, -1);
    }
    EXPECT_EQ(w.opponent.textureId, -1);
    EXPECT_EQ(w.playTime, 0.0);
    EXPECT_EQ(w.GameMode, kPlaying);
    EXPECT_EQ(GetScore(), 0);
    EXPECT_EQ(w.DisplayedScore, 0);
    // The level and its marks survive, so a caller that wants level 1 has to see to that itself.
    EXPECT_EQ(w.level, 3);
    EXPECT_EQ(w.caveEndX, 1234.0f);
}

// ---- World frame order -------------------------------------------------------------------
TEST_F(FlowTest, AFrameOnTheShipDrawsSceneryActorsForegroundAndTheScreenFrameInOrder) {
    FarOpponent();
    SetPosition(w.opponent, 600.0f, 395.0f);
    w.opponent.projectileX = -400.0f; // no weapon in flight
    // With no time passing nothing drifts or moves, so the places below are those set up here. The
    // hero stands at 180, where the view has no offset, and world x equals screen x.
    w.FrameElapsed = 0.0;
    RunFrame();

    std::vector<std::string> expected = {"clip 96,70,706,527"};
    Row(expected, "KV_Background03", 90, -8, 192);
    Row(expected, "KV_Background02", 230, -8, 64);
    Row(expected, "KV_Background02", 250, -34, 64);
    Row(expected, "KV_Background_Internal_Ship", 76, -180, 256);
    expected.push_back("KV_Gobbler 600,395");
    expected.push_back("KV_Tobrin 180,395");
    // The foreground follows the actors and so covers them; the scroll frame needs the full-screen
    // clip, as it lies outside the play area too.
    Row(expected, "KV_Foreground_Internal_Ship", 400, -224, 256);
    expected.push_back("clip 0,0,800,600");
    expected.push_back("KV_Background_Scroll_Ravelmoor 0,0");
    expected.push_back("clip 96,70,706,527");
    expected.push_back("clip 0,0,800,600"); // no fade runs: no black sprite
    EXPECT_EQ(Joined(Trace(host)), Joined(expected));
}

// A busy frame in the cave: a heart comes back, an arrow is in flight, the
// splat and the spark play and a stalactite falls. Every call, in order.
TEST_F(FlowTest, ABusyCaveFrameMakesItsCallsInTheWorldFramesOrder) {
    w.level = 4;
    SetPosition(w.hero, 1000.0f, 395.0f);
    w.hero.hitPoints = 2;
    // At play time 0 the regain interval is 5 s, so a clock already at 5 brings the heart back in
    // this very frame.
    w.heartRegainClock = 5.0;
    FarOpponent(kTexFireElf);
    // The hero at 1000 is shown at 180, so the view is shifted by 820: 1400 becomes 580, 1100
    // becomes 280, 1200 becomes 380 and 1050 becomes 230.
    SetPosition(w.opponent, 1400.0f, 395.0f);
    w.opponent.projectileX = 1300.0f;
    w.opponent.projectileY = 360.0f;
    PlayCritterSplatAt(1100.0f, 340.0f);
    SetUpHitSpark();
    SetPosition(w.hitSpark, 1200.0f, 330.0f);
    PlaySequence(w.hitSpark, 0);
    SetUpStalactites();
    w.stalactites[0].fallSpeed = 2.0f; // on its way down
    SetPosition(w.stalactites[0], 1050.0f, 200.0f);
    // Fully faded in, the stalactite is expected without an opacity suffix.
    w.stalactites[0].fadeIn = 1.0;
    // Just one stalactite is left, so one line stands for them in the expected list.
    ResetActor(w.stalactites[1], -1);
    ResetActor(w.stalactites[2], -1);
    w.FrameElapsed = 1.0 / 60.0;
    RunFrame();

    std::vector<std::string> expected = {"clip 96,70,706,527"};
    Row(expected, "Background06", 76, -52, 256); // the cave's end is not marked yet
    expected.push_back("KV_Fire_Elf 580,395");
    expected.push_back("KV_Tobrin 180,395");
    expected.push_back(std::string("sound ") + kHeartGain); // the heart before the weapon
    expected.push_back("KV_Arrow 474.167,360");             // 1300 less a frame at 350 px/s
    expected.push_back("KV_Critter_Die 280,340");
    expected.push_back("KV_Hit 380,330");
    expected.push_back("Stalactite 230,200.033"); // the stalactites before the foreground
    Row(expected, "Foreground05", 400, -225, 256);
    Row(expected, "Foreground04", 64, -225, 256);
    expected.push_back("clip 0,0,800,600");
    expected.push_back("KV_Background_Scroll_Ravelmoor 0,0");
    expected.push_back("clip 96,70,706,527");
    expected.push_back("clip 0,0,800,600");
    EXPECT_EQ(Joined(Trace(host)), Joined(expected));
    EXPECT_EQ(w.hero.hitPoints, 3);
}

// Later sprites cover earlier ones, so "in front" is tested as a higher index in the trace.
TEST_F(FlowTest, ABloodbatPassesInFrontOfTheHeroAnyOtherOpponentBehindHim) {
    struct Case {
        TextureRow kind;
        const char* name;
        bool inFront;
    };
    for (const Case c : {Case{kTexBloodbat, "KV_Bloodbat", true}, Case{kTexGhoul, "KV_Ghoul", false},
                         Case{kTexBarrel, "KV_Barrel01", false}}) {
        FarOpponent(c.kind);
        SetPosition(w.opponent, 400.0f, 361.0f);
        w.FrameElapsed = 0.0;
        RunFrame();
        const std::vector<std::string> trace = Trace(host);
        // The length of the trace means "not found"; the two ASSERT_LT checks catch that before
        // the indices are compared.
        std::size_t hero = trace.size(), opp = trace.size();
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (trace[i] == "KV_Tobrin 180,395") {
                hero = i;
            }
            // The opponent is matched by name alone, so its frame or exact place does not matter
            // here.
            if (trace[i].rfind(c.name, 0) == 0) {
                opp = i;
            }
        }
        ASSERT_LT(hero, trace.size());
        ASSERT_LT(opp, trace.size()) << c.name;
        EXPECT_EQ(opp > hero, c.inFront) << c.name;
    }
}

TEST_F(FlowTest, TheWeaponIsDrawnAtItsViewPlaceAndKeepsItsWorldX) {
    SetPosition(w.hero, 300.0f, 395.0f);
    FarOpponent(kTexFireElf);
    w.opponent.projectileX = 700.0f;
    w.opponent.projectileY = 360.0f;
    w.FrameElapsed = 0.0;
    RunFrame();
    EXPECT_EQ(w.opponent.projectileX, 700.0f);
    // The place on screen is 700 - 300 + 180 = 580, while the stored x must stay 700: drawing may
    // not write the view place back.
    EXPECT_EQ(Only(Trace(host), "KV_Arrow"), std::vector<std::string>{"KV_Arrow 580,360"});

    // An idle weapon, or one with no opponent to carry it, is not drawn.
    w.opponent.projectileX = -308.0f;
    RunFrame();
    EXPECT_TRUE(Only(Trace(host), "KV_Arrow").empty());
    w.opponent.projectileX = 700.0f;
    ResetActor(w.opponent, -1);
    // Set again after the reset, so that it is the missing opponent, and not an idle place, that
    // hides the weapon.
    w.opponent.projectileX = 700.0f;
    RunFrame();
    EXPECT_TRUE(Only(Trace(host), "KV_Arrow").empty());
}

// ---- Fade and level switch -----------------------------------------------------------------
TEST_F(FlowTest, AtASixteenthOfASecondTheFadeReachesOneAfter32FramesAndSwitchesInThe33rd) {
    // Asking for a level starts the fade at once, though the hero is still at his starting place.
    w.nextLevel = 2;
    w.FrameElapsed = 0.0625;
    std::vector<std::string> sounds;
    for (int frame = 1; frame <= 32; ++frame) {
        RunFrame();
        const std::vector<std::string> s = SoundsAndMusic(Trace(host));
        sounds.insert(sounds.end(), s.begin(), s.end());
        ASSERT_EQ(w.level, 1) << "frame " << frame;
    }
    EXPECT_EQ(w.fadeAlpha, 1.0f);
    // Collected over 32 frames, the list shows that the music stops and the closing sound plays
    // once, not once a frame.
    EXPECT_EQ(sounds,
              (std::vector<std::string>{std::string("stop ") + kMusic, std::string("sound ") + kLevelComplete}));

    RunFrame();
    EXPECT_EQ(w.level, 2);
    EXPECT_EQ(w.fadeAlpha, 1.0f);
    // The new level begins fully black and the same fade then runs backwards, so the change itself
    // is not seen.
    EXPECT_EQ(w.fadingIn, 1);
    EXPECT_EQ(BlackOpacity(host), 255);
    EXPECT_EQ(SoundsAndMusic(Trace(host)),
              (std::vector<std::string>{std::string("stop ") + kMusic, std::string("music ") + kMusic}));

    // Back from black over another two seconds; the frame that ends it draws
    // the black at opacity 0, and the next draws none.
    FarOpponent();
    for (int frame = 1; frame <= 32; ++frame) {
        RunFrame();
    }
    EXPECT_EQ(w.fadeAlpha, 0.0f);
    // Reaching 0 does not end the fade-in yet; one more frame has to go below it, the mirror of
    // the way out.
    EXPECT_EQ(w.fadingIn, 1);
    RunFrame();
    EXPECT_EQ(w.fadingIn, 0);
    EXPECT_EQ(BlackOpacity(host), 0);
    RunFrame();
    EXPECT_EQ(BlackOpacity(host), -1);
}

// A step adds 0.1 / 2 = 0.05. Times 255 that gives 12.75, 25.5 and 38.25, and the fractions are
// cut off, not rounded.
TEST_F(FlowTest, AtATenthOfASecondTheFirstFadeOpacitiesAre12And25And38) {
    w.nextLevel = 2;
    w.FrameElapsed = 0.1;
    std::vector<int> opacities;
    for (int frame = 0; frame < 3; ++frame) {
        RunFrame();
        opacities.push_back(BlackOpacity(host));
    }
    EXPECT_EQ(opacities, (std::vector<int>{12, 25, 38}));
}

TEST_F(FlowTest, TheSwitchClearsTheLevelFieldsAndKeepsPlayTimeTheRegainClockAndTheDrift) {
    SetPosition(w.hero, 900.0f, 380.0f);
    w.hero.hitPoints = 2;
    // One step of 0.05 takes 0.99 past 1, so a single frame is enough for the switch.
    w.fadeAlpha = 0.99f;
    w.nextLevel = 3;
    w.opponentsThisLevel = 17;
    w.finalOpponentCalled = 1;
    w.endReached = 1;
    w.beachEndX = 6000.0f;
    w.caveEndX = 7000.0f;
    w.heroFrozen = 1;
    w.bossSpawned = 1;
    w.bossEngaged = 1;
    // On level 1 this wait does not hold the switch back; it is set to show that the switch clears
    // it.
    w.rescueDelay = 2.5;
    w.playTime = 77.0;
    w.heartRegainClock = 1.0;
    w.scrollDrift1 = 10.0;
    w.scrollDrift2 = 20.0;
    w.scrollDrift3 = 30.0;
    SetScore(420);
    w.FrameElapsed = 0.1;
    RunFrame();

    EXPECT_EQ(w.level, 3);
    EXPECT_EQ(w.nextLevel, 0);
    // The count falls from 17 to 0, but the same frame may already spawn for the new level, so the
    // expected value depends on whether an opponent is there.
    EXPECT_EQ(w.opponentsThisLevel, w.opponent.textureId == -1 ? 0 : 1) << "the new level's first spawn counts";
    EXPECT_EQ(w.finalOpponentCalled, 0);
    EXPECT_EQ(w.endReached, 0);
    EXPECT_EQ(w.beachEndX, 0.0f);
    EXPECT_EQ(w.caveEndX, 0.0f);
    EXPECT_EQ(w.heroFrozen, 0);
    EXPECT_EQ(w.bossSpawned, 0);
    EXPECT_EQ(w.bossEngaged, 0);
    EXPECT_EQ(w.rescueDelay, 0.0);
    EXPECT_EQ(w.fadeAlpha, 1.0f);
    EXPECT_EQ(w.fadingIn, 1);
    EXPECT_EQ(w.hero.x, 180.0f);
    EXPECT_EQ(w.hero.y, 395.0f);

    EXPECT_EQ(w.playTime, 77.0);
    // The step is added as a float, so the exact comparison needs 0.1f; with the double 0.1 it
    // would fail.
    EXPECT_EQ(w.heartRegainClock, 1.0 + 0.1f) << "the regain clock went on counting";
    EXPECT_EQ(w.scrollDrift1, 10.0 + 0.1f * 8.0f) << "the ship's drift went on";
    EXPECT_EQ(w.scrollDrift2, 20.0);
    EXPECT_EQ(w.scrollDrift3, 30.0);
    // No heart returns in this frame: at play time 77 the interval is 5 + 7 = 12 s and the clock
    // stands near 1.1.
    EXPECT_EQ(w.hero.hitPoints, 2);
    EXPECT_EQ(GetScore(), 420);
    // Mid-fade: the music restarts, and no closing sound plays again.
    EXPECT_EQ(SoundsAndMusic(Trace(host)),
              (std::vector<std::string>{std::string("stop ") + kMusic, std::string("music ") + kMusic}));
}

TEST_F(FlowTest, ALevelEndingWithNoLevelRequestedGoesOnToTheNextLevel) {
    struct Case {
        std::int32_t level, next;
    };
    // The last level wraps round to the first.
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 1}}) {
        w.level = c.level;
        w.nextLevel = 0;
        w.fadeAlpha = 0.99f;
        // The switch in the pass before left the fade running inwards, which has to be undone for
        // a new fade-out.
        w.fadingIn = 0;
        w.rescueDelay = 0.0;
        w.FrameElapsed = 0.1;
        RunFrame();
        EXPECT_EQ(w.level, c.next) << "from level " << c.level;
    }
}

TEST_F(FlowTest, OnlyTheFirstThreeLevelsCloseWithTheLevelCompleteSound) {
    struct Case {
        std::int32_t level;
        bool closingSound;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        w.level = c.level;
        w.fadeAlpha = 0.0f;
        w.fadingIn = 0;
        w.beachEndX = 6800.0f;
        w.caveEndX = 7000.0f;
        // The beach completes 450 px before its mark, 6800 - 450 = 6350, and the cave 340 px
        // before, 7000 - 340 = 6660.
        SetPosition(w.hero, c.level == 3 ? 6350.0f : 6660.0f, 395.0f);
        w.FrameElapsed = 0.1;
        RunFrame();
        std::vector<std::string> expected = {std::string("stop ") + kMusic};
        if (c.closingSound) {
            expected.push_back(std::string("sound ") + kLevelComplete);
        }
        EXPECT_EQ(SoundsAndMusic(Trace(host)), expected) << "level " << c.level;
        // Level 4 fades like the others, at 0.05 x 255 cut to 12; only its sound is missing.
        EXPECT_EQ(BlackOpacity(host), 12) << "level " << c.level;
    }
}

TEST_F(FlowTest, TheBeachAndTheCaveCompleteOnlyWithTheHeroAtTheirEndMark) {
    struct Case {
        std::int32_t level;
        float mark; // beachEndX or caveEndX
        float heroX;
        bool fades;
    };
    // For both levels: one pixel short, exactly at the bound, and at the same place with no mark.
    // The bound itself counts, and a mark of 0 means that the end is not known yet.
    const Case cases[] = {
        {3, 6800.0f, 6349.0f, false}, {3, 6800.0f, 6350.0f, true}, {3, 0.0f, 6350.0f, false},
        {4, 7000.0f, 6659.0f, false}, {4, 7000.0f, 6660.0f, true}, {4, 0.0f, 6660.0f, false},
    };
    for (const Case& c : cases) {
        w.level = c.level;
        w.fadeAlpha = 0.0f;
        // Just the mark of the level under test is set, so a mix-up of the two would show.
        w.beachEndX = c.level == 3 ? c.mark : 0.0f;
        w.caveEndX = c.level == 4 ? c.mark : 0.0f;
        SetPosition(w.hero, c.heroX, 395.0f);
        w.FrameElapsed = 0.1;
        RunFrame();
        EXPECT_EQ(BlackOpacity(host) != -1, c.fades) << "level " << c.level << " hero at " << c.heroX;
    }
}

TEST_F(FlowTest, TheCaveFadesOnlyOnceTheWaitAfterTheRescueHasRunOut) {
    w.level = 4;
    w.caveEndX = 7000.0f;
    w.nextLevel = 1;
    SetPosition(w.hero, 6660.0f, 395.0f);
    w.rescueDelay = 0.25;
    w.FrameElapsed = 0.1;
    std::vector<int> opacities;
    for (int frame = 0; frame < 3; ++frame) {
        RunFrame();
        opacities.push_back(BlackOpacity(host));
    }
    // The wait goes from 0.25 to 0.15 to 0.05 and runs out in the third frame, which already takes
    // the first fade step. The remainder is held at 0, not left negative.
    EXPECT_EQ(opacities, (std::vector<int>{-1, -1, 12}));
    EXPECT_EQ(w.rescueDelay, 0.0);
    EXPECT_EQ(SoundsAndMusic(Trace(host)), std::vector<std::string>{std::string("stop ") + kMusic});
}

TEST_F(FlowTest, FramesWithoutTimeDoNotBeginTheFadeOverAndOver) {
    w.nextLevel = 2;
    w.FrameElapsed = 0.0;
    std::vector<std::string> sounds;
    for (int frame = 0; frame < 3; ++frame) {
        RunFrame();
        // A requested level draws the black even at opacity 0, so the drawn sprite alone does not
        // mean that the fade has begun.
        EXPECT_EQ(BlackOpacity(host), 0);
        const std::vector<std::string> s = SoundsAndMusic(Trace(host));
        sounds.insert(sounds.end(), s.begin(), s.end());
    }
    // The stop and the closing sound wait for the first frame that moves the fade. Otherwise they
    // would repeat while the opacity stays at 0.
    EXPECT_TRUE(sounds.empty());
    w.FrameElapsed = 0.1;
    RunFrame();
    EXPECT_EQ(SoundsAndMusic(Trace(host)),
              (std::vector<std::string>{std::string("stop ") + kMusic, std::string("sound ") + kLevelComplete}));
    w.FrameElapsed = 0.0;
    RunFrame();
    EXPECT_TRUE(SoundsAndMusic(Trace(host)).empty());
    EXPECT_EQ(BlackOpacity(host), 12);
}

// ---- Hearts regained -------------------------------------------------------------------------
TEST_F(FlowTest, AHeartReturnsAfterFiveSecondsEarlyAndFourteenAfter95SecondsOfPlay) {
    struct Case {
        double playTime;
        int frames; // of 0.1 s
    };
    for (const Case c : {Case{4.0, 50}, Case{95.0, 140}}) {
        FarOpponent();
        w.hero.hitPoints = 2;
        w.playTime = c.playTime;
        w.heartRegainClock = 0.0;
        w.FrameElapsed = 0.1;
        int frame = 0;
        // The limit of 500 frames ends the loop if no heart ever returns.
        while (w.hero.hitPoints == 2 && frame < 500) {
            RunFrame();
            ++frame;
        }
        EXPECT_EQ(frame, c.frames) << "play time " << c.playTime;
        EXPECT_EQ(w.hero.hitPoints, 3);
        // The clock restarts from 0, so the next heart takes a full interval again.
        EXPECT_EQ(w.heartRegainClock, 0.0);
        EXPECT_EQ(SoundsAndMusic(Trace(host)), std::vector<std::string>{std::string("sound ") + kHeartGain});
    }
}

// The interval is 5 s plus one for each full ten seconds: 9.99 still gives 5, 10 gives 6 and 300
// gives 35.
TEST_F(FlowTest, TheRegainIntervalGrowsBySecondEveryTenSecondsOfPlay) {
    struct Case {
        double playTime;
        double interval;
    };
    const Case cases[] = {{0.0, 5}, {9.99, 5}, {10.0, 6}, {60.0, 11}, {300.0, 35}};
    FarOpponent();
    // Without time the clock stays where the test puts it, so a millisecond too little and the
    // exact interval can be told apart.
    w.FrameElapsed = 0.0;
    for (const Case& c : cases) {
        w.playTime = c.playTime;
        w.hero.hitPoints = 1;
        w.heartRegainClock = c.interval - 0.001;
        RunFrame();
        EXPECT_EQ(w.hero.hitPoints, 1) << "play time " << c.playTime;
        w.heartRegainClock = c.interval;
        RunFrame();
        // One heart comes back at a time, even with two missing.
        EXPECT_EQ(w.hero.hitPoints, 2) << "play time " << c.playTime;
    }
}

TEST_F(FlowTest, NoHeartReturnsToADefeatedHeroOrOneWithAllThree) {
    FarOpponent();
    w.FrameElapsed = 0.1;
    for (const std::int32_t hearts : {0, 3}) {
        w.hero.hitPoints = hearts;
        // At 100 s the clock is far past the interval, so only the number of hearts can hold the
        // gain back.
        w.heartRegainClock = 100.0;
        RunFrame();
        EXPECT_EQ(w.hero.hitPoints, hearts);
        EXPECT_EQ(w.heartRegainClock, 100.0 + 0.1f) << "the clock keeps running";
        EXPECT_TRUE(SoundsAndMusic(Trace(host)).empty());
    }
}

TEST_F(FlowTest, APlayTimeNoClockCouldReachStillGivesAnInterval) {
    FarOpponent();
    w.FrameElapsed = 0.0;
    struct Case {
        double playTime;
        bool regained; // with the clock at 5 s
    };
    // Converting such values to an integer is undefined in C++, so the interval needs its own rule
    // for them: huge times give more than 5 s, while negative infinity and NaN give no more than
    // 5.
    const Case cases[] = {{std::numeric_limits<double>::infinity(), false},
                          {1e300, false},
                          {-std::numeric_limits<double>::infinity(), true},
                          {std::numeric_limits<double>::quiet_NaN(), true}};
    for (const Case& c : cases) {
        w.hero.hitPoints = 1;
        w.playTime = c.playTime;
        w.heartRegainClock = 5.0;
        RunFrame();
        EXPECT_EQ(w.hero.hitPoints == 2, c.regained) << c.playTime;
    }
}
