// The boundary between a host game client and the Ravelmoor module.
//
// A host loads the module, calls GetMiniGameClient and drives the returned
// client from its one thread; every texture, draw, sound and text goes back
// through the IMiniGameHost it hands to Initialize. The order and types of the
// virtual functions below are fixed: a host compiled separately relies on the
// layout. Only ever append to this file.
//
// docs/hosting.md (installed as share/doc/ravelmoor/hosting.md) is the host
// developer's guide to every declaration here; each names its section.
//
// On Windows the module is a DLL for hosts built with the Microsoft compiler.
// Such a host includes this header as it is and gets its own std::string and
// its own virtual destructor, which are what the DLL speaks: Microsoft's
// release std::string (32 bytes on x64, 24 on x86) and a destructor of one
// table slot. A debug build's std::string is larger and cannot cross, so a
// host must be a release build; the check below stops any other.
#ifndef RAVELMOOR_MINIGAME_H
#define RAVELMOOR_MINIGAME_H

#include <cstdint>
#include <string> // also std::size_t, for the savestates

#if defined(_MSC_VER)
static_assert(sizeof(std::string) == 16 + 2 * sizeof(std::size_t),
              "the Ravelmoor DLL speaks the std::string of a release build (_ITERATOR_DEBUG_LEVEL 0)");
#endif

// A texture handle handed out by the host; -1 is none.
// The game keeps it without testing it (docs/hosting.md, "Host services").
using TextureId = std::int32_t;

// Services the host offers the module. Positions 0, 3, 5 to 9 and 14 exist in
// the table but are never called by the module.
// Implement every position, the never-called ones as empty functions; a string
// passed in lives only for the call (docs/hosting.md, "Host services").
class IMiniGameHost {
public:
    // Never called; the slot keeps the table's layout.
    virtual void Reserved0() = 0; // 0
    // A picture as a grid of frames, with the origin a sprite is placed by; returns
    // a handle of your choosing, even for a picture you cannot load (guide: LoadTexture).
    virtual int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                            float originY, float left, float top, float right, float bottom, int columns,
                            int rows) = 0; // 1
    // One frame's size as drawn; false for a handle never given out (guide: GetFrameSize).
    virtual bool GetFrameSize(int texture, float& width, float& height) = 0; // 2
    // Never called.
    virtual void Reserved3() = 0; // 3
    // One frame with its origin at x, y, tinted by ARGB colour, scaled about the
    // origin, in call order inside the clip; angle 0, u/v 0, 0, 1, 1 (guide: DrawSprite).
    virtual void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                            float scaleY, float u0, float v0, float u1, float v1) = 0; // 4
    // Never called.
    virtual void Reserved5() = 0; // 5
    // Never called.
    virtual void Reserved6() = 0; // 6
    // Never called.
    virtual void Reserved7() = 0; // 7
    // Never called.
    virtual void Reserved8() = 0; // 8
    // Never called.
    virtual void Reserved9() = 0; // 9
    // Later draws clipped to these pixels, right and bottom exclusive; 0, 0, 800, 600
    // is the whole screen (guide: SetClip, "The screen and coordinates").
    virtual void SetClip(int left, int top, int right, int bottom) = 0; // 10
    // The words a text key stands for, in a box, format 0 or 5 (Windows DrawText
    // flags), ARGB colour (guide: DrawText, "Text keys and the strings table").
    virtual void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                          std::uint32_t colour) = 0; // 11
    // Start a sound once; sounds overlap; volume 1000 is full (guide: "Sounds and music").
    virtual void PlaySound(const std::string& path, float volume) = 0; // 12
    // Start the music, looping, in place of any other; volume 1000 (guide: PlayMusic).
    virtual void PlayMusic(const std::string& path, float volume) = 0; // 13
    // Never called.
    virtual void Reserved14() = 0; // 14
    // Stop what was started under that path, music or sound (guide: StopSound).
    virtual void StopSound(const std::string& path) = 0; // 15
    // The final score, or 0 from the exit button; comes on every frame once the game
    // is over, and one loaded module plays one game (docs/hosting.md, "The life of a game").
    virtual void EndGame(int score) = 0; // 16

protected:
    // The module never deletes the host.
    // The host outlives every call into the client (guide: "Strings, ownership and threads").
    ~IMiniGameHost() = default;
};

// The game as the host sees it. The slot numbers are the Microsoft ABI's,
// where the destructor is one slot; under the Itanium ABI of GCC and Clang
// elsewhere it takes two (complete and deleting), so each later slot sits one
// further on.
// docs/hosting.md, "The life of a game": Initialize once, then per frame the input,
// Update and RenderFrame, all from one thread. Every slot returns true.
class IMiniGameClient {
public:
    // The client is the module's static object: never delete it.
    virtual ~IMiniGameClient() = default; // 0 (Itanium: 0 and 1)
    // Once, before anything else: keeps the host, loads the 41 textures, starts the
    // game; pass 0 for both reserved words (guide: "The life of a game").
    virtual bool Initialize(IMiniGameHost* host, std::uintptr_t reserved1,
                            std::uintptr_t reserved2) = 0; // 1 (Itanium: 2)
    // A mouse message with the pointer's 800 x 600 position; pass 0 for the reserved
    // word (guide: "Messages and key codes").
    virtual bool HandleMouse(std::uint32_t message, std::uintptr_t reserved, std::int32_t x,
                             std::int32_t y) = 0; // 2 (Itanium: 3)
    // A key message and a virtual-key code (guide: "Messages and key codes").
    virtual bool HandleKey(std::uint32_t message, std::uint32_t key) = 0; // 3 (Itanium: 4)
    // Seconds since the last frame, at most 0.1 counted; before each RenderFrame
    // (guide: "The life of a game").
    virtual bool Update(double elapsed) = 0; // 4 (Itanium: 5)
    // Runs the game for the step and draws it through the host (guide: "The life of a game").
    virtual bool RenderFrame() = 0; // 5 (Itanium: 6)
    // Always true, changes nothing: a host may ignore it (guide: "The life of a game").
    virtual bool QueryFlag() = 0; // 6 (Itanium: 7)
};

extern "C" {
// The module's single client, the same object on every call.
// (docs/hosting.md, "Finding the module", "The life of a game")
IMiniGameClient* GetMiniGameClient();
// Makes every later seeding of the game's random generator use `seed` instead
// of the clock, for reproducible runs and replays.
// Call it before Initialize (guide: "The life of a game").
void SetMiniGameSeed(std::uint32_t seed);

// Savestates: the whole game, to keep and to return to. Optional; a host that
// never calls them gets the game unchanged. Neither allocates, so a host may
// save every frame.
//
// A state holds the game record, the scrambled score, the game mode, the shown
// score and its count-up, the pointer, the random generator, the fade and the
// clocks. It does not hold the host pointer, the texture handles (an actor's
// texture is kept as its catalogue row and mapped to this session's handle on
// load, so a state moves between sessions, processes and machines), the jump
// sound aliases (the same four at every start-up), nor the seed fixed by
// SetMiniGameSeed: that is the module's configuration, untouched by a load.
//
// SaveMiniGameState returns the size of a state, and writes it only when
// `buffer` is not null and `capacity` is at least that size. It returns 0
// before Initialize.
//
// LoadMiniGameState replaces the whole game with the state and returns true;
// the game then makes exactly the calls that followed the save, given the same
// calls from the host. A state is untrusted: if anything in it is wrong (its
// size, magic, version or checksum, or any field beyond what the game can
// hold) it returns false and changes nothing. It returns false before
// Initialize, and it makes no host calls.
// A state the module accepts plays without handing the host anything it did
// not hand out or could not draw, and stays saveable: every texture drawn is
// one LoadTexture returned, every frame lies in the grid LoadTexture gave for
// that texture, every number is finite, and SaveMiniGameState goes on writing
// the game however long it is played. To that end a state is accepted only if
// each figure shows a sheet its kind may show, with every frame inside that
// sheet, and every speed, position, clock and timer lies within bounds taken
// from the rules (the fastest speed, the longest level, the longest timer),
// which normal play never leaves, so every state a game writes loads.
//
// The format: a 16-byte header of four little-endian 32-bit words, the magic
// "RMST" (bytes 52 4D 53 54), the format version, the total size, and a
// CRC-32 (the zip polynomial) of the whole state with this word taken as zero;
// then the fields one by one in a fixed order, little-endian, floats by their
// IEEE bit patterns, never a pointer.
// Compatibility: a state loads only into a module of the same format version.
// Any change to the fields, their order or their encoding raises the version,
// and a state of another version is refused, never reinterpreted. Within one
// version a state is independent of the host, the process and the platform.
// (docs/hosting.md, "Savestates")
std::size_t SaveMiniGameState(void* buffer, std::size_t capacity);
// (docs/hosting.md, "Savestates")
bool LoadMiniGameState(const void* data, std::size_t size);
}

// Names of the exports, for hosts that look them up with dlsym.
// (docs/hosting.md, "Finding the module")
#define RAVELMOOR_GET_CLIENT_SYMBOL "GetMiniGameClient"
// The optional exports: look each up, and do without it when it is missing.
#define RAVELMOOR_SET_SEED_SYMBOL "SetMiniGameSeed"
#define RAVELMOOR_SAVE_STATE_SYMBOL "SaveMiniGameState"
#define RAVELMOOR_LOAD_STATE_SYMBOL "LoadMiniGameState"

// The exports' types, for the pointers dlsym or GetProcAddress give (docs/hosting.md).
using GetMiniGameClientFn = IMiniGameClient* (*)();
using SetMiniGameSeedFn = void (*)(std::uint32_t);
using SaveMiniGameStateFn = std::size_t (*)(void*, std::size_t);
using LoadMiniGameStateFn = bool (*)(const void*, std::size_t);

// The numbers HandleKey and HandleMouse take: Windows message numbers and
// virtual-key codes, as a host on any platform passes them.
//
// HandleKey's messages: any message but a key-down counts as a release.
// (docs/hosting.md, "Messages and key codes")
constexpr std::uint32_t kMessageKeyDown = 256; // a key went down
constexpr std::uint32_t kMessageKeyUp = 257;   // a key came up
// HandleMouse's messages. Each moves the pointer to the point it carries.
// (docs/hosting.md, "Messages and key codes"; coordinates in "The screen and coordinates")
constexpr std::uint32_t kMessageMouseMove = 512;    // the pointer moved, nothing pressed
constexpr std::uint32_t kMessageLeftPress = 513;    // left button down: a click, the exit button's press
constexpr std::uint32_t kMessageLeftRelease = 514;  // left button up: nothing more
constexpr std::uint32_t kMessageRightPress = 516;   // right button down: a click in the play area
constexpr std::uint32_t kMessageRightRelease = 517; // right button up: nothing more
// The keys the game reads; every other key code does nothing.
// (docs/hosting.md, "Messages and key codes")
constexpr std::uint32_t kKeySpace = 32; // jump
constexpr std::uint32_t kKeyLeft = 37;  // walk back while held
constexpr std::uint32_t kKeyRight = 39; // walk forward while held
constexpr std::uint32_t kKeyA = 65;     // the high blow
constexpr std::uint32_t kKeyD = 68;     // the low blow
constexpr std::uint32_t kKeyS = 83;     // the medium blow

#endif
