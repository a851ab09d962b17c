// The game's glue for the browser: the client slots exported as plain C
// functions, and an IMiniGameHost that hands the page the game's calls. A
// crossing from the module into JavaScript costs far more than a call, so the
// calls are written into a command buffer in the module's memory and the page
// plays the whole buffer in one crossing before each slot returns; only
// LoadTexture and GetFrameSize, whose answers the game needs at once, cross
// alone (after what is buffered). Strings cross as a byte length and the
// bytes; GetFrameSize's answer is written by the page straight into the two
// floats.
//
// [SECTION] Imports from the page
// [SECTION] The command buffer
// [SECTION] Host that writes to the buffer
// [SECTION] Exported client slots
// [SECTION] Savestates
#include <cstdint>
#include <cstring>
#include <string>

#include "client/client.h"
#include "ravelmoor/minigame.h"

#define RAVELMOOR_IMPORT(name) __attribute__((import_module("host"), import_name(name)))
#define RAVELMOOR_EXPORT(name) extern "C" __attribute__((export_name(name)))

// [SECTION] Imports from the page ----------------------------------------------------------
extern "C" {
RAVELMOOR_IMPORT("load_texture")
int PageLoadTexture(const char* path, int pathLength, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows);
RAVELMOOR_IMPORT("get_frame_size") int PageGetFrameSize(int texture, float* width, float* height);
RAVELMOOR_IMPORT("run_commands") void PageRunCommands(const std::uint32_t* words, int count);
}

// [SECTION] The command buffer -------------------------------------------------------------
// A command is its operation word, then its arguments, one 32-bit word each
// (floats as their bits, so they arrive exactly as passed), and for a string
// its byte length and its bytes padded to whole words. The operation words are
// the calls' positions in the host's table. The page's reader is runCommands
// in web/src/game-module.js; the two must agree.
namespace {
enum Command : std::uint32_t {
    kReserved = 0,   // position
    kDrawSprite = 4, // texture x y frame angle colour scaleX scaleY u0 v0 u1 v1
    kSetClip = 10,   // left top right bottom
    kDrawText = 11,  // x y width height format colour, then the key
    kPlaySound = 12, // volume, then the path
    kPlayMusic = 13, // volume, then the path
    kStopSound = 15, // the path
    kEndGame = 16,   // score
    // DrawSprite as the game nearly always calls it: angle 0 and the whole
    // frame (0, 0, 1, 1), which the page fills in.
    kDrawSpritePlain = 17, // texture x y frame colour scaleX scaleY
};

constexpr std::size_t kCommandWords = 16384;
// Room for the largest fixed part of a command; a string takes the rest.
constexpr std::size_t kLongestFixedPart = 16;
std::uint32_t g_commands[kCommandWords];
std::size_t g_commandCount = 0;

void RunCommands() {
    if (g_commandCount > 0) {
        PageRunCommands(g_commands, static_cast<int>(g_commandCount));
        g_commandCount = 0;
    }
}

// Takes a whole command's `words` words at the end of the buffer, playing
// what is buffered first when they would not fit, so that no command is split
// between two crossings.
std::uint32_t* Take(std::size_t words) {
    if (g_commandCount + words > kCommandWords) {
        RunCommands();
    }
    std::uint32_t* at = g_commands + g_commandCount;
    g_commandCount += words;
    return at;
}

std::uint32_t Word(int value) {
    return static_cast<std::uint32_t>(value);
}
std::uint32_t Word(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The game's texts and paths are short; one that would not fit in the buffer
// is cut to what fits, which no call of the game comes near.
std::size_t StringBytes(const std::string& s) {
    constexpr std::size_t most = (kCommandWords - kLongestFixedPart) * sizeof(std::uint32_t);
    return s.size() < most ? s.size() : most;
}
std::size_t StringWords(const std::string& s) {
    return 1 + (StringBytes(s) + 3) / 4;
}
// Writes the string's length and bytes, padded, from `at`.
void PutString(std::uint32_t* at, const std::string& s) {
    const std::size_t length = StringBytes(s);
    const std::size_t words = (length + 3) / 4;
    at[0] = static_cast<std::uint32_t>(length);
    if (words > 0) {
        at[words] = 0; // the padding
        std::memcpy(at + 1, s.data(), length);
    }
}

// [SECTION] Host that writes to the buffer -------------------------------------------------
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

class PageHost final : public IMiniGameHost {
public:
    void Reserved0() override { Reserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        RunCommands();
        return PageLoadTexture(path.data(), Length(path), mode, frameWidth, frameHeight, originX, originY, left, top,
                               right, bottom, columns, rows);
    }
    bool GetFrameSize(int texture, float& width, float& height) override {
        RunCommands();
        return PageGetFrameSize(texture, &width, &height) != 0;
    }
    void Reserved3() override { Reserved(3); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override {
        if (Word(angle) == Word(0.0f) && Word(u0) == Word(0.0f) && Word(v0) == Word(0.0f) && Word(u1) == Word(1.0f) &&
            Word(v1) == Word(1.0f)) {
            std::uint32_t* w = Take(8);
            w[0] = kDrawSpritePlain;
            w[1] = Word(texture);
            w[2] = Word(x);
            w[3] = Word(y);
            w[4] = Word(frame);
            w[5] = colour;
            w[6] = Word(scaleX);
            w[7] = Word(scaleY);
            return;
        }
        std::uint32_t* w = Take(13);
        w[0] = kDrawSprite;
        w[1] = Word(texture);
        w[2] = Word(x);
        w[3] = Word(y);
        w[4] = Word(frame);
        w[5] = Word(angle);
        w[6] = colour;
        w[7] = Word(scaleX);
        w[8] = Word(scaleY);
        w[9] = Word(u0);
        w[10] = Word(v0);
        w[11] = Word(u1);
        w[12] = Word(v1);
    }
    void Reserved5() override { Reserved(5); }
    void Reserved6() override { Reserved(6); }
    void Reserved7() override { Reserved(7); }
    void Reserved8() override { Reserved(8); }
    void Reserved9() override { Reserved(9); }
    void SetClip(int left, int top, int right, int bottom) override {
        std::uint32_t* w = Take(5);
        w[0] = kSetClip;
        w[1] = Word(left);
        w[2] = Word(top);
        w[3] = Word(right);
        w[4] = Word(bottom);
    }
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        std::uint32_t* w = Take(7 + StringWords(key));
        w[0] = kDrawText;
        w[1] = Word(x);
        w[2] = Word(y);
        w[3] = Word(width);
        w[4] = Word(height);
        w[5] = Word(format);
        w[6] = colour;
        PutString(w + 7, key);
    }
    void PlaySound(const std::string& path, float volume) override { Sound(kPlaySound, path, volume); }
    void PlayMusic(const std::string& path, float volume) override { Sound(kPlayMusic, path, volume); }
    void Reserved14() override { Reserved(14); }
    void StopSound(const std::string& path) override {
        std::uint32_t* w = Take(1 + StringWords(path));
        w[0] = kStopSound;
        PutString(w + 1, path);
    }
    void EndGame(int score) override {
        std::uint32_t* w = Take(2);
        w[0] = kEndGame;
        w[1] = Word(score);
    }

    ~PageHost() = default;

private:
    static void Reserved(int position) {
        std::uint32_t* w = Take(2);
        w[0] = kReserved;
        w[1] = Word(position);
    }
    static void Sound(Command command, const std::string& path, float volume) {
        std::uint32_t* w = Take(2 + StringWords(path));
        w[0] = command;
        w[1] = Word(volume);
        PutString(w + 2, path);
    }
};

PageHost g_pageHost;

// Every slot plays what it buffered before it returns, so the page has seen
// the calls of an event or a frame before it does anything else.
bool Played(bool result) {
    RunCommands();
    return result;
}
} // namespace

// [SECTION] Exported client slots ----------------------------------------------------------
// Each returns what the client's slot returned (1 for true). A page that wants
// a fresh game makes a new instance of the module rather than calling
// initialize twice.
RAVELMOOR_EXPORT("set_seed") void WebSetSeed(std::uint32_t seed) {
    FixRandomSeed(seed);
}
RAVELMOOR_EXPORT("initialize") int WebInitialize() {
    return Played(TheClient()->Initialize(&g_pageHost, 0, 0)) ? 1 : 0;
}
RAVELMOOR_EXPORT("handle_mouse") int WebHandleMouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    return Played(TheClient()->HandleMouse(message, 0, x, y)) ? 1 : 0;
}
RAVELMOOR_EXPORT("handle_key") int WebHandleKey(std::uint32_t message, std::uint32_t key) {
    return Played(TheClient()->HandleKey(message, key)) ? 1 : 0;
}
RAVELMOOR_EXPORT("update") int WebUpdate(double elapsed) {
    return Played(TheClient()->Update(elapsed)) ? 1 : 0;
}
RAVELMOOR_EXPORT("render_frame") int WebRenderFrame() {
    return Played(TheClient()->RenderFrame()) ? 1 : 0;
}
RAVELMOOR_EXPORT("query_flag") int WebQueryFlag() {
    return Played(TheClient()->QueryFlag()) ? 1 : 0;
}

// [SECTION] Savestates ---------------------------------------------------------------------
// A state crosses in a buffer of the module's own: save_state writes the game
// into it and returns the state's size (0 before initialize, or more than the
// buffer holds, when nothing was written); load_state loads the first `size`
// bytes of it and returns 1, or 0 when the state is refused.
namespace {
constexpr std::size_t kStateBufferSize = 16384;
std::uint8_t g_stateBuffer[kStateBufferSize];
} // namespace

RAVELMOOR_EXPORT("state_buffer") std::uint8_t* WebStateBuffer() {
    return g_stateBuffer;
}
RAVELMOOR_EXPORT("state_buffer_size") int WebStateBufferSize() {
    return static_cast<int>(kStateBufferSize);
}
RAVELMOOR_EXPORT("save_state") int WebSaveState() {
    return static_cast<int>(SaveGameState(g_stateBuffer, kStateBufferSize));
}
RAVELMOOR_EXPORT("load_state") int WebLoadState(int size) {
    if (size < 0 || static_cast<std::size_t>(size) > kStateBufferSize) {
        return 0;
    }
    return LoadGameState(g_stateBuffer, static_cast<std::size_t>(size)) ? 1 : 0;
}
