// The exit button, the play-area click, the HUD and the pointer.
#include "fixture.h"
#include "ui/ui.h"

namespace {
// Starts each test in a running game with three hearts and the exit button placed at (733, 544).
// UpdateButtons has not run yet, so a test that needs the button to respond calls it first.
class UiTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Bare();
        w.GameMode = kPlaying;
        w.ExitButton = ScreenButton{false, Tex(kTexButtonExit), 733.0f, 544.0f, true};
        w.MousePointer.texture = Tex(kTexMousePointer);
        w.hero.hitPoints = 3;
    }
    // Of the messages sent by these tests, 513 is the one that works the exit button, 513 and 516
    // both click in the play area, and 512 and 514 do neither.
    void Mouse(std::uint32_t message, std::int32_t x, std::int32_t y) { TheClient()->HandleMouse(message, 0, x, y); }
    // Looks through every call recorded since the last host.clear(), so clear before the press
    // under test or an earlier click is found again. Other sounds do not count.
    bool Clicked() const {
        for (const HostCall& c : host.calls()) {
            if (c.op == HostOp::PlaySound && c.text == "Media\\Click.wav") {
                return true;
            }
        }
        return false;
    }
};
} // namespace

TEST_F(UiTest, TheExitButtonEndsTheGameWithNothingInsideItsInclusiveBounds) {
    UpdateButtons();
    struct Case {
        std::uint32_t message;
        std::int32_t x, y;
        bool ends;
    };
    // The corner is (733, 544). An offset of 46 on both axes (779, 590) still hits, while 47
    // across (780) or 1 to the left (732) misses. The last two rows are inside, so only their
    // message keeps them from ending the game.
    const Case cases[] = {
        {513, 733, 544, true},  {513, 779, 590, true},  {513, 780, 590, false},
        {513, 732, 560, false}, {516, 740, 560, false}, {514, 740, 560, false},
    };
    for (const Case& c : cases) {
        host.clear();
        Mouse(c.message, c.x, c.y);
        EXPECT_EQ(host.count(HostOp::EndGame), c.ends ? 1u : 0u) << c.message << " " << c.x << "," << c.y;
        if (c.ends) {
            EXPECT_EQ(host.lastEndGameScore(), 0);
        }
    }
}

TEST_F(UiTest, TheExitButtonIsDeadUntilTheFirstFrameAndAliveDuringGameOver) {
    Mouse(513, 740, 560);
    EXPECT_EQ(host.count(HostOp::EndGame), 0u);
    UpdateButtons();
    // A score other than 0 shows that the button hands over 0 whatever the player has earned.
    SetScore(900);
    w.GameMode = kGameOver;
    Mouse(513, 740, 560);
    EXPECT_EQ(host.lastEndGameScore(), 0);
}

TEST_F(UiTest, TheButtonLightsOnlyWhileThePointerIsOnIt) {
    // (760, 570) is on the button and (100, 100) is off it. The frame is chosen in UpdateButtons
    // from the latest pointer position, and the moves themselves draw nothing, hence two sprites
    // in all.
    Mouse(512, 760, 570);
    UpdateButtons();
    Mouse(512, 100, 100);
    UpdateButtons();
    const std::vector<HostCall> draws = Calls(HostOp::DrawSprite);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].frame, 1);
    EXPECT_EQ(draws[0].x, 733.0f);
    EXPECT_EQ(draws[0].y, 544.0f);
    EXPECT_EQ(draws[1].frame, 0);
    EXPECT_TRUE(w.ExitButton.visible);
}

TEST_F(UiTest, AButtonWhoseSizeTheHostDoesNotKnowContainsNothing) {
    // (1, 1) would lie inside a button of any ordinary size placed at the origin, so the false
    // result comes from the size lookup for texture 999.
    ScreenButton b{true, 999, 0.0f, 0.0f, true};
    EXPECT_FALSE(ButtonContains(b, 1.0f, 1.0f));
}

TEST_F(UiTest, PressesInThePlayAreaClickWhileAGameRuns) {
    struct Case {
        std::uint32_t message;
        std::int32_t x, y;
        bool clicks;
    };
    // The area runs from 252 to 700 across and from 76 to 524 down, edges included. The first two
    // rows are opposite corners, and the next four are each one pixel outside one edge. The last
    // two are well inside and fail on the message alone.
    const Case cases[] = {
        {513, 252, 76, true},  {516, 700, 524, true},  {513, 251, 300, false}, {513, 701, 300, false},
        {516, 400, 75, false}, {513, 400, 525, false}, {514, 400, 300, false}, {512, 400, 300, false},
    };
    for (const Case& c : cases) {
        host.clear();
        Mouse(c.message, c.x, c.y);
        EXPECT_EQ(Clicked(), c.clicks) << c.message << " " << c.x << "," << c.y;
    }
    host.clear();
    w.GameMode = kGameOver;
    Mouse(513, 400, 300);
    EXPECT_FALSE(Clicked());
}

TEST_F(UiTest, APressIsSilentWhileTheUpdateSawThePointerInTheSquare) {
    struct Case {
        float px, py;
        bool clicks;
    };
    // The press stays at (500, 300), inside the play area, so only PointerAtUpdate decides. The
    // last two rows each leave the square on one axis: x 380 with a y that passed before, then y
    // 396 with an x that passed before.
    for (const Case c : {Case{350, 360, false}, Case{316, 332, false}, Case{380, 360, true}, Case{350, 396, true}}) {
        w.PointerAtUpdate = PointerPosition{c.px, c.py};
        host.clear();
        Mouse(513, 500, 300);
        EXPECT_EQ(Clicked(), c.clicks) << c.px << "," << c.py;
    }
}

TEST_F(UiTest, ExtremeCoordinatesAreSafe) {
    UpdateButtons();
    for (const std::int32_t v : {INT32_MIN, INT32_MAX, -1, 0}) {
        Mouse(513, v, v);
        Mouse(516, v, -v - 1);
    }
    EXPECT_EQ(host.count(HostOp::EndGame), 0u);
    // The last round has v = 0, so both of its presses leave x at 0.
    EXPECT_EQ(w.MousePointer.x, static_cast<float>(0));
}

TEST_F(UiTest, TheHudDrawsThreeTextsAndTheHeartsThenThePointerLast) {
    w.DisplayedScore = 125;
    DrawHud();
    DrawPointer();
    const std::vector<HostCall>& calls = host.calls();
    // Three texts, three hearts for the three hit points from SetUp, and one pointer. This must be
    // an ASSERT, since the code below indexes up to calls[6].
    ASSERT_EQ(calls.size(), 7u) << Dump();
    struct Text {
        const char* key;
        float x, y, width, height;
        int format;
    };
    // The score text carries DisplayedScore after the bar, here 125.
    const Text texts[] = {
        {"MinigamesCommon_SmallTitle|GUI_00000676", 264, 4, 269, 34, 5},
        {"MinigamesCommon_Ravelmoor_Score|125", 480, 546, 500, 200, 0},
        {"GUI_00000123", 164, 546, 100, 200, 0},
    };
    for (int i = 0; i < 3; ++i) {
        const HostCall& c = calls[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.op, HostOp::DrawText);
        EXPECT_EQ(c.text, texts[i].key);
        EXPECT_EQ(c.x, texts[i].x);
        EXPECT_EQ(c.y, texts[i].y);
        EXPECT_EQ(c.width, texts[i].width);
        EXPECT_EQ(c.height, texts[i].height);
        EXPECT_EQ(c.format, texts[i].format);
        EXPECT_EQ(c.colour, 0xFF000000u);
    }
    for (int i = 0; i < 3; ++i) {
        const HostCall& c = calls[3 + static_cast<std::size_t>(i)];
        EXPECT_EQ(c.op, HostOp::DrawSprite);
        EXPECT_EQ(c.texture, Tex(kTexHeart));
        // Hearts stand 30 px apart: 255, 285 and 315.
        EXPECT_EQ(c.x, 255.0f + 30.0f * static_cast<float>(i));
        EXPECT_EQ(c.y, 563.0f);
    }
    // Before any mouse event the pointer stands at (0, 0).
    EXPECT_EQ(calls[6].texture, Tex(kTexMousePointer));
    EXPECT_EQ(calls[6].x, 0.0f);
    EXPECT_EQ(calls[6].y, 0.0f);
}

TEST_F(UiTest, WithNoHeartsLeftOnlyTheTextsAreDrawn) {
    w.hero.hitPoints = 0;
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest value
    // cannot be spelled as one negated int literal.
    w.DisplayedScore = -2147483647 - 1;
    DrawHud();
    EXPECT_EQ(host.count(HostOp::DrawText), 3u);
    // DrawPointer is not called here, so any sprite counted would have to come from the HUD.
    EXPECT_EQ(host.count(HostOp::DrawSprite), 0u);
    EXPECT_EQ(Calls(HostOp::DrawText)[1].text, "MinigamesCommon_Ravelmoor_Score|-2147483648");
}
