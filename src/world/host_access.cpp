// The helpers through which every room reaches the host: each does nothing
// while there is no host, and every sound and music call passes volume 1000.
#include "world/world.h"

namespace {
constexpr float kVolume = 1000.0f;
} // namespace

// Callers choose the texture, position, frame, colour and scales; the host's remaining arguments
// are fixed here, so a sprite needing other values for them cannot go through this helper.
void HostDrawSprite(TextureId texture, float x, float y, std::int32_t frame, std::uint32_t colour, float scaleX,
                    float scaleY) {
    if (IMiniGameHost* host = Host()) {
        host->DrawSprite(texture, x, y, frame, 0.0f, colour, scaleX, scaleY, 0.0f, 0.0f, 1.0f, 1.0f);
    }
}

void HostSetClip(int left, int top, int right, int bottom) {
    if (IMiniGameHost* host = Host()) {
        host->SetClip(left, top, right, bottom);
    }
}

// The key is passed on untouched, including anything after a bar: a shown score of 25 arrives as
// MinigamesCommon_Ravelmoor_Score|25.
void HostDrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) {
    if (IMiniGameHost* host = Host()) {
        host->DrawText(key, x, y, width, height, format, colour);
    }
}

void HostPlaySound(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->PlaySound(path, kVolume);
    }
}

void HostPlayMusic(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->PlayMusic(path, kVolume);
    }
}

void HostStopSound(const std::string& path) {
    if (IMiniGameHost* host = Host()) {
        host->StopSound(path);
    }
}

void HostEndGame(int score) {
    if (IMiniGameHost* host = Host()) {
        host->EndGame(score);
    }
}

// Without a host it returns false and leaves width and height unwritten, so callers should
// initialise both and test the result, as ButtonContains does; there, false means the pointer is
// not on the button.
bool HostGetFrameSize(TextureId texture, float& width, float& height) {
    IMiniGameHost* host = Host();
    if (host == nullptr) {
        return false;
    }
    return host->GetFrameSize(texture, width, height);
}
