// The game's glue for the browser: the client slots exported as plain C
// functions, and an IMiniGameHost whose every service is a JavaScript
// function imported from the "host" module. Strings cross as a pointer and a
// byte length into the module's memory and are valid only for the call;
// GetFrameSize's answer is written by the page straight into the two floats.
//
// [SECTION] Imports from the page
// [SECTION] Host that forwards to the page
// [SECTION] Exported client slots
// [SECTION] Savestates
#include <cstdint>
#include <string>

#include "client/client.h"
#include "ravelmoor/minigame.h"

#define RAVELMOOR_IMPORT(name) __attribute__((import_module("host"), import_name(name)))
#define RAVELMOOR_EXPORT(name) extern "C" __attribute__((export_name(name)))

// [SECTION] Imports from the page ----------------------------------------------------------
extern "C" {
RAVELMOOR_IMPORT("reserved") void PageReserved(int position);
RAVELMOOR_IMPORT("load_texture")
int PageLoadTexture(const char* path, int pathLength, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows);
RAVELMOOR_IMPORT("get_frame_size") int PageGetFrameSize(int texture, float* width, float* height);
RAVELMOOR_IMPORT("draw_sprite")
void PageDrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1);
RAVELMOOR_IMPORT("set_clip") void PageSetClip(int left, int top, int right, int bottom);
RAVELMOOR_IMPORT("draw_text")
void PageDrawText(const char* key, int keyLength, float x, float y, float width, float height, int format,
                  std::uint32_t colour);
RAVELMOOR_IMPORT("play_sound") void PagePlaySound(const char* path, int pathLength, float volume);
RAVELMOOR_IMPORT("play_music") void PagePlayMusic(const char* path, int pathLength, float volume);
RAVELMOOR_IMPORT("stop_sound") void PageStopSound(const char* path, int pathLength);
RAVELMOOR_IMPORT("end_game") void PageEndGame(int score);
}

// [SECTION] Host that forwards to the page -------------------------------------------------
namespace {
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

class PageHost final : public IMiniGameHost {
public:
    void Reserved0() override { PageReserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        return PageLoadTexture(path.data(), Length(path), mode, frameWidth, frameHeight, originX, originY, left, top,
                               right, bottom, columns, rows);
    }
    bool GetFrameSize(int texture, float& width, float& height) override {
        return PageGetFrameSize(texture, &width, &height) != 0;
    }
    void Reserved3() override { PageReserved(3); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override {
        PageDrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
    }
    void Reserved5() override { PageReserved(5); }
    void Reserved6() override { PageReserved(6); }
    void Reserved7() override { PageReserved(7); }
    void Reserved8() override { PageReserved(8); }
    void Reserved9() override { PageReserved(9); }
    void SetClip(int left, int top, int right, int bottom) override { PageSetClip(left, top, right, bottom); }
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        PageDrawText(key.data(), Length(key), x, y, width, height, format, colour);
    }
    void PlaySound(const std::string& path, float volume) override { PagePlaySound(path.data(), Length(path), volume); }
    void PlayMusic(const std::string& path, float volume) override { PagePlayMusic(path.data(), Length(path), volume); }
    void Reserved14() override { PageReserved(14); }
    void StopSound(const std::string& path) override { PageStopSound(path.data(), Length(path)); }
    void EndGame(int score) override { PageEndGame(score); }

    ~PageHost() = default;
};

PageHost g_pageHost;
} // namespace

// [SECTION] Exported client slots ----------------------------------------------------------
// Each returns what the client's slot returned (1 for true). A page that wants
// a fresh game makes a new instance of the module rather than calling
// initialize twice.
RAVELMOOR_EXPORT("set_seed") void WebSetSeed(std::uint32_t seed) {
    FixRandomSeed(seed);
}
RAVELMOOR_EXPORT("initialize") int WebInitialize() {
    return TheClient()->Initialize(&g_pageHost, 0, 0) ? 1 : 0;
}
RAVELMOOR_EXPORT("handle_mouse") int WebHandleMouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    return TheClient()->HandleMouse(message, 0, x, y) ? 1 : 0;
}
RAVELMOOR_EXPORT("handle_key") int WebHandleKey(std::uint32_t message, std::uint32_t key) {
    return TheClient()->HandleKey(message, key) ? 1 : 0;
}
RAVELMOOR_EXPORT("update") int WebUpdate(double elapsed) {
    return TheClient()->Update(elapsed) ? 1 : 0;
}
RAVELMOOR_EXPORT("render_frame") int WebRenderFrame() {
    return TheClient()->RenderFrame() ? 1 : 0;
}
RAVELMOOR_EXPORT("query_flag") int WebQueryFlag() {
    return TheClient()->QueryFlag() ? 1 : 0;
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
