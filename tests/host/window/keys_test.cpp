// Keys reach the game as Windows virtual-key codes; a keys file remaps
// them; the letterboxed screen maps window points back to screen points.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "window/keymap.h"
#include "window/letterbox.h"

// SDL gives letters lowercase keycodes (SDLK_a is 97) while the game's code for A is 65, so
// passing the keycode straight through would fail here. A key with no game code, such as F13,
// gives -1.
TEST(Keys, TheGamesKeysSendTheirCodesByDefault) {
    const KeyMap keys;
    struct Case {
        SDL_Keycode key;
        int code;
    } const cases[] = {
        {SDLK_LEFT, 37}, {SDLK_RIGHT, 39}, {SDLK_SPACE, 32}, {SDLK_a, 65},  {SDLK_s, 83},
        {SDLK_d, 68},    {SDLK_z, 90},     {SDLK_5, 53},     {SDLK_UP, 38}, {SDLK_F13, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys.translate(c.key), c.code) << SDL_GetKeyName(c.key);
    }
}

TEST(Keys, AKeysFileRemapsAndSilencesKeys) {
    KeyMap keys;
    std::vector<std::string> errors;
    // The left side is named as SDL names its keys. The right side may be a game key in either
    // case ("A", "s"), "none", or a bare code: X = 68 makes X send what D sends by default.
    EXPECT_TRUE(keys.parse("# jump and attack on the right hand\n"
                           "Up = Space\n"
                           "J = A\n"
                           "K = s\n"
                           "Keypad 4 = Left\n"
                           "A = none\n"
                           "X = 68\n",
                           errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(keys.translate(SDLK_UP), 32);
    EXPECT_EQ(keys.translate(SDLK_j), 65);
    EXPECT_EQ(keys.translate(SDLK_k), 83);
    EXPECT_EQ(keys.translate(SDLK_KP_4), 37);
    // Silencing A takes nothing from J: "J = A" binds J to code 65, not to whatever the A key
    // currently sends.
    EXPECT_EQ(keys.translate(SDLK_a), -1);
    EXPECT_EQ(keys.translate(SDLK_x), 68);
    EXPECT_EQ(keys.translate(SDLK_RIGHT), 39); // untouched keys keep their codes
}

// The controls hint names the keys that really send the game's codes.
TEST(Keys, TheHintNamesTheKeysThatSendEachCode) {
    const KeyMap plain;
    KeyMap moved;
    std::vector<std::string> errors;
    // Lines come in both useful orders: J takes over 65 before A is silenced, and Up takes 32
    // before Space is. S is silenced with no replacement, so 83 is left without a key.
    ASSERT_TRUE(moved.parse("Keypad 4 = Left\nJ = A\nA = none\nUp = Space\nSpace = none\nS = none\n", errors));
    struct Case {
        int code;
        const char* plain;
        const char* moved;
    } const cases[] = {
        {37, "Left", "Keypad 4"},                                    // a remapped key comes before the default one
        {39, "Right", "Right"},                                      // untouched
        {32, "Space", "Up"},      {65, "A", "J"}, {83, "S", "none"}, // no key sends it any more
        {68, "D", "D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain.nameOf(c.code), c.plain) << c.code;
        EXPECT_EQ(moved.nameOf(c.code), c.moved) << c.code;
    }
}

TEST(Keys, BadLinesOfAKeysFileAreNamed) {
    KeyMap keys;
    std::vector<std::string> errors;
    // One bad line is enough to make parse return false, yet reading goes on to the end: four
    // lines leave three messages, numbered from 1.
    EXPECT_FALSE(keys.parse("Left = Right\nNoSuchKey = A\nJ = Nothing\nno equals\n", errors));
    // Fatal on purpose: the lines below index the list and would run past its end if a message
    // were missing.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "line 2: unknown key \"NoSuchKey\"");
    EXPECT_EQ(errors[1], "line 3: unknown game key \"Nothing\"");
    EXPECT_EQ(errors[2], "line 4: expected KEY = GAMEKEY");
    EXPECT_EQ(keys.translate(SDLK_LEFT), 39); // the good line still counts
}

TEST(Keys, ThePlayersOwnKeysCannotBeRemapped) {
    struct Case {
        const char* line;
        const char* says;
    } const cases[] = {
        {"Escape = Space", "line 1: Escape is the player's own key (quit) and cannot be remapped"},
        {"F11 = A", "line 1: F11 is the player's own key (full screen) and cannot be remapped"},
        {"P = Left", "line 1: P is the player's own key (pause) and cannot be remapped"},
        {"- = Right", "line 1: - is the player's own key (volume) and cannot be remapped"},
        {"F9 = none", "line 1: F9 is the player's own key (savestates) and cannot be remapped"},
    };
    for (const Case& c : cases) {
        KeyMap keys;
        std::vector<std::string> errors;
        EXPECT_FALSE(keys.parse(c.line, errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], c.says);
    }
}

TEST(Keys, ACommentMayFollowAMapping) {
    KeyMap keys;
    std::vector<std::string> errors;
    // The # needs no space before it: "s# low" still yields s. The message checks for an empty
    // list, since parse could fail without giving a reason.
    EXPECT_TRUE(keys.parse("J = A   # strike high\nK = s# low\n", errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(keys.translate(SDLK_j), 65);
    EXPECT_EQ(keys.translate(SDLK_k), 83);
}

TEST(Letterbox, TheScreenFillsTheWindowAtItsOwnShape) {
    struct Case {
        int w, h;
        Letterbox box;
    } const cases[] = {
        {800, 600, {0, 0, 800, 600}},    {1600, 1200, {0, 0, 1600, 1200}}, {1920, 1080, {240, 0, 1440, 1080}},
        {800, 1000, {0, 200, 800, 600}}, {1000, 600, {100, 0, 800, 600}},  {0, 0, {0, 0, 800, 600}},
    };
    // The 4:3 screen takes the smaller of the two scales and is centred. For 1920x1080 that is
    // min(2.4, 1.8) = 1.8, so 1440x1080 with bars of (1920 - 1440) / 2 = 240. An empty 0x0 window
    // falls back to 800x600.
    for (const Case& c : cases) {
        const Letterbox b = FitScreen(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.w, c.box.w) << c.w << "x" << c.h;
        EXPECT_EQ(b.h, c.box.h) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, WindowPointsMapBackToScreenPoints) {
    struct Case {
        int ow, oh, ww, wh; // output pixels and window size
        int wx, wy;
        int sx, sy;
    } const cases[] = {
        {800, 600, 800, 600, 733, 544, 733, 544},       // one to one
        {1600, 1200, 1600, 1200, 1467, 1089, 733, 544}, // twice the size
        {1920, 1080, 1920, 1080, 240, 0, 0, 0},         // the corner of a pillar-boxed screen
        {1920, 1080, 1920, 1080, 1679, 1079, 799, 599},
        {1920, 1080, 1920, 1080, 100, 500, -78, 278}, // on the bar: off the screen
        {1600, 1200, 800, 600, 400, 300, 400, 300},   // a high-density display
    };
    for (const Case& c : cases) {
        int sx = 0, sy = 0;
        // The point goes from window units to output pixels, then loses the bar and the scale: on
        // the dense display 400 becomes 800, then 400 again. Bar points are not clamped: (100 -
        // 240) / 1.8 is -77.8, expected as -78. Plain truncation would fail, as 500 / 1.8 = 277.8
        // must give 278, while 1467 / 2 = 733.5 must give 733.
        WindowToScreen(FitScreen(c.ow, c.oh), c.ow, c.oh, c.ww, c.wh, c.wx, c.wy, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.wx << "," << c.wy;
        EXPECT_EQ(sy, c.sy) << c.wx << "," << c.wy;
    }
}
