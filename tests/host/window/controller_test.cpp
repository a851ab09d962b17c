// Game controllers, with SDL's virtual pad and no window: each button and
// the stick press the keyboard's own game keys (south jumps, west strikes
// low, north high, east medium, the D-pad and the stick walk), Start pauses,
// a pad pulled out lets go of what it held, and a pad's play goes through the
// one input path into a recording that replays to the same trace, the hero
// walking and striking.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "module/recording_host.h"
#include "module/session.h"
#include "play/game_input.h"
#include "play/replay.h"
#include "support.h"
#include "window/controller.h"
#include "window/keymap.h"

// For failure messages: "down 39", "up 65", "pause".
void PrintTo(const PadAction& a, std::ostream* os) {
    *os << (a.kind == PadAction::KeyDown ? "down " : a.kind == PadAction::KeyUp ? "up " : "pause");
    // A pause belongs to no key, so there is no number to print.
    if (a.kind != PadAction::Pause) {
        *os << a.key;
    }
}

namespace {
// Gives each test its own Controllers with one virtual pad already plugged in. Button and Stick
// change the pad's state and then pump SDL's events through pads.handle, returning the actions
// that came of it, so a test compares exactly what one change caused.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // This comes before Attach because SDL's joystick support has to be running before a
        // virtual pad can be added.
        ASSERT_TRUE(pads.open(error)) << error;
        pad = Attach();
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        // Plugging in is itself an event. This pump lets pads open the new device, which must not
        // count as a game action.
        ASSERT_TRUE(Pump().empty());
        ASSERT_EQ(pads.count(), 1u) << "the pad plugged in was opened";
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, and one test pulls the pad out itself, so there
        // may be nothing left to detach.
        if (pad != nullptr) {
            Detach(pad);
        }
    }

    // A pad with every button and axis SDL knows, plugged in.
    static SDL_Joystick* Attach() {
        // The braces zero the fields not set here, among them the callbacks, which the test does
        // without.
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        // One bit for each axis: six axes give (1 << 6) - 1, which is 63.
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        return index < 0 ? nullptr : SDL_JoystickOpen(index);
    }
    static void Detach(SDL_Joystick* j) {
        // The id is read before the handle is closed, since the handle is no use afterwards.
        // Detaching wants a device index, and indices shift as pads come and go, so the loop finds
        // the current one by the id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
    }

    // What the pads asked for since the last look.
    std::vector<PadAction> Pump() {
        // A change to a virtual pad becomes an event only when SDL updates its joysticks, which
        // this call does. The loop then empties the queue, so nothing is left over for the next
        // look.
        SDL_PumpEvents();
        std::vector<PadAction> out;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            pads.handle(e, out);
        }
        return out;
    }
    std::vector<PadAction> Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
        return Pump();
    }
    std::vector<PadAction> Stick(Sint16 x) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, x);
        return Pump();
    }

    Controllers pads;
    SDL_Joystick* pad = nullptr;
};

using Actions = std::vector<PadAction>;
PadAction Down(int key) {
    return PadAction{PadAction::KeyDown, key};
}
PadAction Up(int key) {
    return PadAction{PadAction::KeyUp, key};
}
} // namespace

TEST_F(ControllerTest, EachButtonPressesTheKeyboardsGameKey) {
    // The same code the key itself sends from the keyboard.
    struct Case {
        SDL_GameControllerButton button;
        SDL_Keycode key;
    } const cases[] = {
        {SDL_CONTROLLER_BUTTON_A, SDLK_SPACE},
        {SDL_CONTROLLER_BUTTON_X, SDLK_d},
        {SDL_CONTROLLER_BUTTON_Y, SDLK_a},
        {SDL_CONTROLLER_BUTTON_B, SDLK_s},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT},
    };
    for (const Case& c : cases) {
        // The expected code comes from the keyboard's own map and not from a number written here,
        // so the pad and the default keys cannot drift apart unnoticed.
        const int code = KeyMap::DefaultCode(c.key);
        EXPECT_EQ(Button(c.button, true), Actions{Down(code)}) << SDL_GameControllerGetStringForButton(c.button);
        EXPECT_EQ(Button(c.button, false), Actions{Up(code)}) << SDL_GameControllerGetStringForButton(c.button);
    }
    // Pause is sent on the press alone, and letting go gives no action.
    EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_START, true), (Actions{PadAction{PadAction::Pause, 0}}));
    EXPECT_TRUE(Button(SDL_CONTROLLER_BUTTON_START, false).empty());
    for (const auto b :
         {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}) {
        EXPECT_TRUE(Button(b, true).empty()) << SDL_GameControllerGetStringForButton(b);
        // Let go again so that the next button is tried with nothing else held.
        Button(b, false);
    }
}

TEST_F(ControllerTest, TheStickWalksPastItsDeadZoneAndWithTheDpadHoldsOneKey) {
    // Starting to walk and stopping have different bounds, so a stick that trembles near one of
    // them does not press and release over and over. The values here place the start between 9000
    // and 20000 and the stop between 14000 and 2000.
    EXPECT_TRUE(Stick(-9000).empty()) << "a stick at rest near the middle";
    EXPECT_EQ(Stick(-30000), Actions{Down(kKeyLeft)});
    EXPECT_TRUE(Stick(-14000).empty()) << "between the bounds it keeps walking";
    EXPECT_EQ(Stick(-2000), Actions{Up(kKeyLeft)});
    EXPECT_EQ(Stick(32767), Actions{Down(kKeyRight)});
    // The stick and the D-pad share one held key: it goes down with the first of them and comes up
    // only when the last lets go.
    EXPECT_TRUE(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true).empty()) << "already walking right";
    EXPECT_TRUE(Stick(0).empty()) << "the D-pad still holds it";
    EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), Actions{Up(kKeyRight)});
    EXPECT_EQ(Stick(-20000), Actions{Down(kKeyLeft)});
    // The old direction is released before the new one is pressed, so the game does not see both
    // keys held.
    EXPECT_EQ(Stick(20000), (Actions{Up(kKeyLeft), Down(kKeyRight)})) << "straight across";
    EXPECT_EQ(Stick(0), Actions{Up(kKeyRight)});
}

TEST_F(ControllerTest, APadPulledOutLetsGoOfWhatItHeldAndAnotherCanBePluggedIn) {
    EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Actions{Down(kKeyRight)});
    EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_Y, true), Actions{Down('A')});
    Detach(pad);
    // Detach closed the handle, so it is cleared to keep TearDown from using it again.
    pad = nullptr;
    Actions let = Pump(); // SDL may let the buttons go itself first, in its own order
    // Sorted by key code, the right arrow (39) comes before 'A' (65), whatever order the releases
    // arrived in.
    std::sort(let.begin(), let.end(), [](const PadAction& a, const PadAction& b) { return a.key < b.key; });
    EXPECT_EQ(let, (Actions{Up(kKeyRight), Up('A')}));
    EXPECT_EQ(pads.count(), 0u);

    pad = Attach();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(pads.count(), 1u);
    // The new pad starts with nothing held over from the old one, and its first press works at
    // once.
    EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_A, true), Actions{Down(kKeySpace)});
}

TEST_F(ControllerTest, APadWalksTheHeroAndStrikesThroughTheOneInputIntoARecording) {
    const std::string dir = FreshFolder("controller-play");
    constexpr std::uint32_t kSeed = 5;
    constexpr long kFrames = 240;
    GameSession session;
    std::string error;
    // The session and the recording get the same seed, because a replay can only match if the game
    // starts from the same state.
    ASSERT_TRUE(session.load(RAVELMOOR_MODULE_PATH, kSeed, error)) << error;
    ReplayWriter writer;
    ASSERT_TRUE(writer.open(dir + "/pad.replay", kSeed, error)) << error;
    GameInput input(session.client(), &writer);

    // The trace as the player writes it, and the x of the ship's hold each
    // frame: its tiles lie at minus the hero's x, so it moves as he walks.
    RecordingHost host;
    host.keepCalls = false;
    std::string trace;
    // No texture has this number until the listener sees the ship's hold being loaded.
    int hold = -1;
    std::vector<float> holdX;
    bool holdSeen = false;
    int strikes = 0;
    // The listener has to be in place before Initialize, since the textures are loaded there and
    // the hold's number is learned from that call.
    host.listener = [&](const HostCall& c) {
        trace += CallToJson(c) + "\n";
        if (c.op == HostOp::LoadTexture && c.text == "Media\\KV_Background_Internal_Ship.dds") {
            // The hold is drawn as several tiles. Only the first one in a frame is noted, so holdX
            // gets one entry a frame and holdX[f - 1] belongs to frame f.
            hold = c.texture;
        } else if (c.op == HostOp::DrawSprite && c.texture == hold && !holdSeen) {
            holdX.push_back(c.x);
            holdSeen = true;
        } else if (c.op == HostOp::PlaySound && c.text == "Media\\Attack_Tobrin.wav") {
            ++strikes;
        }
    };
    session.client()->Initialize(&host, 0, 0);

    // Presses and releases by frame number, counted from 1 like the loop below and like the frame
    // numbers in the recording.
    struct Press {
        long frame;
        SDL_GameControllerButton button;
        bool down;
    } const presses[] = {
        {20, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true}, {140, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false},
        {150, SDL_CONTROLLER_BUTTON_X, true},         {152, SDL_CONTROLLER_BUTTON_X, false},
        {200, SDL_CONTROLLER_BUTTON_Y, true},         {201, SDL_CONTROLLER_BUTTON_Y, false},
    };
    for (long f = 1; f <= kFrames; ++f) {
        for (const Press& p : presses) {
            if (p.frame == f) {
                SDL_JoystickSetVirtualButton(pad, p.button, p.down ? 1 : 0);
            }
        }
        // Keys go in before the update and the drawing, so a press in frame 20 already acts in
        // frame 20. Changing this order would change both the trace and the recording.
        for (const PadAction& a : Pump()) {
            ASSERT_NE(a.kind, PadAction::Pause);
            input.key(a.kind == PadAction::KeyDown ? kMessageKeyDown : kMessageKeyUp,
                      static_cast<std::uint32_t>(a.key));
        }
        input.update(1.0 / 60.0);
        // Cleared before drawing so that this frame's first tile is noted.
        holdSeen = false;
        session.client()->RenderFrame();
    }
    ASSERT_TRUE(writer.finish(kFrames, error)) << error;
    // The listener refers to local variables that are destroyed before the host, so it is taken
    // off as soon as the frames are done.
    host.listener = nullptr;

    ASSERT_EQ(holdX.size(), static_cast<std::size_t>(kFrames));
    // Index 18 is frame 19, the last one before the press. Index 139 is frame 140, where the D-pad
    // is let go, and index 145 is frame 146, a few frames later, from which point he must not have
    // moved.
    EXPECT_EQ(holdX[18], holdX[0]) << "the hero stands until the pad walks";
    EXPECT_NE(holdX[139], holdX[18]) << "the D-pad walked the hero on";
    EXPECT_EQ(holdX[kFrames - 1], holdX[145]) << "and he stopped when it was let go";
    EXPECT_EQ(strikes, 2) << "the low and the high strike";

    const std::string replay = ReadText(dir + "/pad.replay");
    // A line holds the frame, the message (256 for down, 257 for up) and the key: 39 is the right
    // arrow, 68 is 'D' and 65 is 'A'. The newlines around it make the whole line match.
    for (const char* held : {"\nkey 20 256 39\n", "\nkey 140 257 39\n", "\nkey 150 256 68\n", "\nkey 200 256 65\n"}) {
        EXPECT_NE(replay.find(held), std::string::npos) << held << " in\n" << replay;
    }
    std::string out;
    ASSERT_EQ(RunCommand(PlayerCommand() + " --headless --replay " + Quote(dir + "/pad.replay") + " --trace " +
                             Quote(dir + "/replayed.jsonl"),
                         &out),
              0)
        << out;
    // Guards against two nearly empty traces passing as equal.
    ASSERT_GT(trace.size(), 10000u);
    // Compared inside EXPECT_TRUE so that a difference does not print both long traces.
    EXPECT_TRUE(trace == ReadText(dir + "/replayed.jsonl")) << "the replayed trace differs from the pad's";
}

TEST(Controllers, AMappingsFileThatIsNotARegularFileIsNamedAndPassedOver) {
    const std::string dir = FreshFolder("pads-mappings");
    const std::string pipe = dir + "/pipe", plain = dir + "/mappings.txt";
    ASSERT_EQ(RunCommand("mkfifo " + Quote(pipe)), 0);
    WriteText(plain, "# no mappings beyond SDL's own\n");
    // Someone waits to write to the pipe, so that a controller start that
    // opened it would go on (and fail here) rather than wait for ever.
    ASSERT_EQ(RunCommand("(timeout 60 sh -c ': >" + Quote(pipe) + "' >/dev/null 2>&1 &)"), 0);
    const struct {
        std::string path;
        std::string note;
    } cases[] = {
        {pipe, "SDL_GAMECONTROLLERCONFIG_FILE names " + pipe + ": it is a pipe, not a regular file; passed over"},
        {dir, "SDL_GAMECONTROLLERCONFIG_FILE names " + dir + ": it is a folder, not a regular file; passed over"},
        {plain, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Set before open is called on a new Controllers, so that each case starts from its own
        // value.
        setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.path.c_str(), 1);
        Controllers pads;
        std::string error, note;
        // An unusable mappings file does not stop the controllers from starting. It shows only in
        // the note, which stays empty for a regular file.
        EXPECT_TRUE(pads.open(error, &note)) << error;
        EXPECT_EQ(note, c.note);
    }
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    // The one waiting to write is let go.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    // Opening the reading end is what lets the waiting writer's own open finish. With O_NONBLOCK
    // this returns at once even if the writer has already given up after its 60 seconds.
    if (reader >= 0) {
        ::close(reader);
    }
}
