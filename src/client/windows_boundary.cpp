// The boundary as a Windows host built with the Microsoft compiler sees it,
// for the DLL only. Such a host's client table has one slot for the virtual
// destructor, and its std::string is Microsoft's: here are that client, which
// hands every slot on to the game's own client, and a host wrapper that turns
// each string the game hands over into a string of that layout, built on the
// stack for the one call (inline when short, else pointing at the game's own
// text), so nothing is allocated.
//
// [SECTION] Microsoft's layout
// [SECTION] Host wrapper
// [SECTION] Client
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/client.h"
#include "client/microsoft_string.h"
#include "ravelmoor/minigame.h"

// [SECTION] Microsoft's layout ----------------------------------------------------------------
// Outside the anonymous namespace: the host's classes that implement these
// live in another program, and the compiler must not think it sees them all.
// The string is in client/microsoft_string.h, where the native tests reach it.
namespace microsoft {
// The host's table, position for position as in the boundary header, with
// Microsoft's strings.
class IHost {
public:
    virtual void Reserved0() = 0;
    virtual int LoadTexture(const microsoft::String& path, int mode, float frameWidth, float frameHeight, float originX,
                            float originY, float left, float top, float right, float bottom, int columns, int rows) = 0;
    virtual bool GetFrameSize(int texture, float& width, float& height) = 0;
    virtual void Reserved3() = 0;
    virtual void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                            float scaleY, float u0, float v0, float u1, float v1) = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    virtual void Reserved9() = 0;
    virtual void SetClip(int left, int top, int right, int bottom) = 0;
    virtual void DrawText(const microsoft::String& key, float x, float y, float width, float height, int format,
                          std::uint32_t colour) = 0;
    virtual void PlaySound(const microsoft::String& path, float volume) = 0;
    virtual void PlayMusic(const microsoft::String& path, float volume) = 0;
    virtual void Reserved14() = 0;
    virtual void StopSound(const microsoft::String& path) = 0;
    virtual void EndGame(int score) = 0;

protected:
    ~IHost() = default;
};

// The client's table as the host calls it: slot 0 is the one deleting
// destructor (flags in, the object out), then the six slots of the header.
class IClient {
public:
    virtual void* DeletingDestructor(unsigned flags) = 0; // 0
    virtual bool Initialize(IHost* host, std::uintptr_t reserved1, std::uintptr_t reserved2) = 0;
    virtual bool HandleMouse(std::uint32_t message, std::uintptr_t reserved, std::int32_t x, std::int32_t y) = 0;
    virtual bool HandleKey(std::uint32_t message, std::uint32_t key) = 0;
    virtual bool Update(double elapsed) = 0;
    virtual bool RenderFrame() = 0;
    virtual bool QueryFlag() = 0;

protected:
    ~IClient() = default;
};
} // namespace microsoft

namespace {
using microsoft::View;

// [SECTION] Host wrapper ----------------------------------------------------------------------
// The host the game talks to: every call goes on to the Windows host.
class MicrosoftHostWrapper final : public IMiniGameHost {
public:
    void Reserved0() override { host->Reserved0(); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        return host->LoadTexture(View(path), mode, frameWidth, frameHeight, originX, originY, left, top, right, bottom,
                                 columns, rows);
    }
    bool GetFrameSize(int texture, float& width, float& height) override {
        return host->GetFrameSize(texture, width, height);
    }
    void Reserved3() override { host->Reserved3(); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override {
        host->DrawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1);
    }
    void Reserved5() override { host->Reserved5(); }
    void Reserved6() override { host->Reserved6(); }
    void Reserved7() override { host->Reserved7(); }
    void Reserved8() override { host->Reserved8(); }
    void Reserved9() override { host->Reserved9(); }
    void SetClip(int left, int top, int right, int bottom) override { host->SetClip(left, top, right, bottom); }
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        host->DrawText(View(key), x, y, width, height, format, colour);
    }
    void PlaySound(const std::string& path, float volume) override { host->PlaySound(View(path), volume); }
    void PlayMusic(const std::string& path, float volume) override { host->PlayMusic(View(path), volume); }
    void Reserved14() override { host->Reserved14(); }
    void StopSound(const std::string& path) override { host->StopSound(View(path)); }
    void EndGame(int score) override { host->EndGame(score); }

    microsoft::IHost* host = nullptr;
};

MicrosoftHostWrapper g_hostWrapper;

// [SECTION] Client ----------------------------------------------------------------------------
// The client the DLL hands out. A null host goes on as null, so the game
// treats it as on any other platform.
class MicrosoftClient final : public microsoft::IClient {
public:
    // The client is static: a host that calls the destructor gets nothing deleted.
    void* DeletingDestructor(unsigned) override { return this; }
    bool Initialize(microsoft::IHost* host, std::uintptr_t reserved1, std::uintptr_t reserved2) override {
        IMiniGameHost* wrapped = nullptr;
        if (host != nullptr) {
            g_hostWrapper.host = host;
            wrapped = &g_hostWrapper;
        }
        return TheClient()->Initialize(wrapped, reserved1, reserved2);
    }
    bool HandleMouse(std::uint32_t message, std::uintptr_t reserved, std::int32_t x, std::int32_t y) override {
        return TheClient()->HandleMouse(message, reserved, x, y);
    }
    bool HandleKey(std::uint32_t message, std::uint32_t key) override { return TheClient()->HandleKey(message, key); }
    bool Update(double elapsed) override { return TheClient()->Update(elapsed); }
    bool RenderFrame() override { return TheClient()->RenderFrame(); }
    bool QueryFlag() override { return TheClient()->QueryFlag(); }
};

MicrosoftClient g_microsoftClient;
} // namespace

// Exported as GetMiniGameClient by exports.def.
extern "C" microsoft::IClient* GetMicrosoftLayoutClient() {
    return &g_microsoftClient;
}
