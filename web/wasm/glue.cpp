// The game's glue for the browser: the client slots exported as plain C
// functions, the host in the module (page_host.h) that draws every frame
// into the raster, and what the page hands over before a game starts (its
// art files, the fonts, the strings table). After a frame the page asks for
// the picture, as R, G, B, A bytes, and puts it on its canvas in one call.
//
// [SECTION] What the page hands over
// [SECTION] Exported client slots
// [SECTION] The picture
// [SECTION] A recorded frame drawn again
// [SECTION] Savestates
// [SECTION] Heap allocations, counted
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "client/client.h"
#include "command_buffer.h"
#include "page_host.h"
#include "ravelmoor/minigame.h"

#define RAVELMOOR_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {
page::PageHost g_host;

// Every slot plays what it buffered before it returns, so the page has seen
// the calls of an event or a frame before it does anything else.
int Played(bool result) {
    page::PlayCommands();
    return result ? 1 : 0;
}

// [SECTION] What the page hands over ------------------------------------------------------------
// The page writes a file's bytes into the inbox, then names what they are.
std::vector<std::uint8_t> g_inbox;
} // namespace

// A buffer of `size` bytes for the page to fill, good until the call that takes it.
RAVELMOOR_EXPORT("inbox") std::uint8_t* WebInbox(int size) {
    g_inbox.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
    return g_inbox.data();
}

// The inbox holds a file of the page's media folder: `nameLength` bytes of its
// name, then the file.
RAVELMOOR_EXPORT("add_media") void WebAddMedia(int nameLength) {
    if (nameLength <= 0 || static_cast<std::size_t>(nameLength) > g_inbox.size()) {
        return;
    }
    const std::string name(g_inbox.begin(), g_inbox.begin() + nameLength);
    g_host.media.add(name, std::vector<std::uint8_t>(g_inbox.begin() + nameLength, g_inbox.end()));
    g_inbox = {};
}

// The inbox holds the regular font's file (`regularSize` bytes), then the
// bold one's. Returns 1 when text can be drawn.
RAVELMOOR_EXPORT("set_fonts") int WebSetFonts(int regularSize) {
    if (regularSize < 0 || static_cast<std::size_t>(regularSize) > g_inbox.size()) {
        return 0;
    }
    std::vector<std::uint8_t> regular(g_inbox.begin(), g_inbox.begin() + regularSize);
    std::vector<std::uint8_t> bold(g_inbox.begin() + regularSize, g_inbox.end());
    g_inbox = {};
    std::string error;
    if (!g_host.openFonts(std::move(regular), std::move(bold), error)) {
        std::fprintf(stderr, "no text is drawn: %s\n", error.c_str());
        return 0;
    }
    return 1;
}

// The inbox holds the strings table's text.
RAVELMOOR_EXPORT("set_strings") void WebSetStrings() {
    g_host.strings.parse(std::string(g_inbox.begin(), g_inbox.end()));
    g_inbox = {};
}

// The first texture id the host hands out (1 unless this says otherwise).
RAVELMOOR_EXPORT("first_texture_id") void WebFirstTextureId(int id) {
    g_host.startIdsAt(id);
}

// While on, every host call is reported to the page through the command
// buffer, with the answers the host gave.
RAVELMOOR_EXPORT("set_trace") void WebSetTrace(int on) {
    page::g_tracing = on != 0;
}

// While off, the game's drawing does not reach the picture (a run that shows
// nothing); textures are still loaded and their frame sizes answered.
RAVELMOOR_EXPORT("set_drawing") void WebSetDrawing(int on) {
    g_host.drawing = on != 0;
}

// How many textures show art from the page's files, and how many stand-ins.
RAVELMOOR_EXPORT("art_loaded") int WebArtLoaded() {
    return g_host.fromArt();
}
RAVELMOOR_EXPORT("stand_ins") int WebStandIns() {
    return g_host.standIns();
}

// [SECTION] Exported client slots ----------------------------------------------------------
// Each returns what the client's slot returned (1 for true). A page that wants
// a fresh game makes a new instance of the module rather than calling
// initialize twice.
RAVELMOOR_EXPORT("set_seed") void WebSetSeed(std::uint32_t seed) {
    FixRandomSeed(seed);
}
RAVELMOOR_EXPORT("initialize") int WebInitialize() {
    return Played(TheClient()->Initialize(&g_host, 0, 0));
}
RAVELMOOR_EXPORT("handle_mouse") int WebHandleMouse(std::uint32_t message, std::int32_t x, std::int32_t y) {
    return Played(TheClient()->HandleMouse(message, 0, x, y));
}
RAVELMOOR_EXPORT("handle_key") int WebHandleKey(std::uint32_t message, std::uint32_t key) {
    return Played(TheClient()->HandleKey(message, key));
}
RAVELMOOR_EXPORT("update") int WebUpdate(double elapsed) {
    return Played(TheClient()->Update(elapsed));
}
// The frame is drawn from a black picture with the game's clip, as the
// native players begin each frame just before RenderFrame.
RAVELMOOR_EXPORT("render_frame") int WebRenderFrame() {
    g_host.beginFrame();
    const bool result = TheClient()->RenderFrame();
    g_host.endFrame();
    return Played(result);
}
RAVELMOOR_EXPORT("query_flag") int WebQueryFlag() {
    return Played(TheClient()->QueryFlag());
}

// [SECTION] The picture ----------------------------------------------------------------------
// The picture of the last frame as R, G, B, A bytes, 800 × 600, rows top to
// bottom: what the canvas's ImageData holds. It is the raster's own buffer,
// drawn in the canvas's byte order (picture.h), which stays where it is: the
// page makes its ImageData over it once.
RAVELMOOR_EXPORT("picture") std::uint32_t* WebPicture() {
    return g_host.raster().pixels();
}

// [SECTION] A recorded frame drawn again -----------------------------------------------------
// The host's drawing calls made by the page rather than the game, so that a
// frame of recorded calls (the page's tests hold it against the native raster)
// is drawn in the page as the game's own are. Strings come in the inbox.
namespace {
std::string InboxText() {
    std::string s(g_inbox.begin(), g_inbox.end());
    g_inbox = {};
    return s;
}
} // namespace

RAVELMOOR_EXPORT("host_load_texture")
int WebHostLoadTexture(int mode, float frameWidth, float frameHeight, float originX, float originY, float left,
                       float top, float right, float bottom, int columns, int rows) {
    const int id = g_host.LoadTexture(InboxText(), mode, frameWidth, frameHeight, originX, originY, left, top, right,
                                      bottom, columns, rows);
    page::PlayCommands();
    return id;
}
RAVELMOOR_EXPORT("host_begin_frame") void WebHostBeginFrame() {
    g_host.beginFrame();
}
RAVELMOOR_EXPORT("host_draw_sprite")
void WebHostDrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                       float scaleY, float u0, float v0, float u1, float v1) {
    g_host.DrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
}
RAVELMOOR_EXPORT("host_set_clip") void WebHostSetClip(int left, int top, int right, int bottom) {
    g_host.SetClip(left, top, right, bottom);
}
RAVELMOOR_EXPORT("host_draw_text")
void WebHostDrawText(float x, float y, float width, float height, int format, std::uint32_t colour) {
    g_host.DrawText(InboxText(), x, y, width, height, format, colour);
}
RAVELMOOR_EXPORT("host_end_frame") void WebHostEndFrame() {
    g_host.endFrame();
    page::PlayCommands();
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

// [SECTION] Heap allocations, counted ----------------------------------------------------------
// Every allocation of the module's C++ goes through here, so the page's tests
// can hold it to none during play once a level has been drawn.
namespace {
std::uint32_t g_allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    void* p = std::malloc(size > 0 ? size : 1);
    if (p == nullptr) {
        std::abort();
    }
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

RAVELMOOR_EXPORT("allocations") std::uint32_t WebAllocations() {
    return g_allocations;
}
