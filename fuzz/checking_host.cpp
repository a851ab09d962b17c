// The checking host's promises.
#include "checking_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
void Finite(float v, const char* what, const char* op) {
    if (!std::isfinite(v)) {
        CheckingHost::Fail(std::string(op) + ": " + what + " is not finite");
    }
}
} // namespace

void CheckingHost::Fail(const std::string& why) {
    std::fprintf(stderr, "broken promise: %s\n", why.c_str());
    std::abort();
}

void CheckingHost::Arrive(const char* op) {
    ++calls_;
    if (!open_) {
        Fail(std::string(op) + " called before Initialize");
    }
}

void CheckingHost::KnownTexture(int texture, const char* op) const {
    if (std::find(textures_.begin(), textures_.end(), texture) == textures_.end()) {
        Fail(std::string(op) + " with texture " + std::to_string(texture) + " that LoadTexture never returned");
    }
}

int CheckingHost::LoadTexture(const std::string& path, int, float frameWidth, float frameHeight, float originX,
                              float originY, float left, float top, float right, float bottom, int columns, int rows) {
    Arrive("LoadTexture");
    for (const float v : {frameWidth, frameHeight, originX, originY, left, top, right, bottom}) {
        Finite(v, "an argument", "LoadTexture");
    }
    if (path.empty() || columns < 1 || rows < 1) {
        Fail("LoadTexture with an empty path or an empty grid");
    }
    const int id = 100 + static_cast<int>(textures_.size()) * 7;
    textures_.push_back(id);
    return id;
}

bool CheckingHost::GetFrameSize(int texture, float& width, float& height) {
    Arrive("GetFrameSize");
    KnownTexture(texture, "GetFrameSize");
    width = 47.0f;
    height = 47.0f;
    return true;
}

void CheckingHost::DrawSprite(int texture, float x, float y, int, float angle, std::uint32_t, float scaleX,
                              float scaleY, float u0, float v0, float u1, float v1) {
    Arrive("DrawSprite");
    KnownTexture(texture, "DrawSprite");
    Finite(x, "x", "DrawSprite");
    Finite(y, "y", "DrawSprite");
    Finite(scaleX, "scale x", "DrawSprite");
    Finite(scaleY, "scale y", "DrawSprite");
    if (angle != 0.0f || u0 != 0.0f || v0 != 0.0f || u1 != 1.0f || v1 != 1.0f) {
        Fail("DrawSprite with an angle or a source rectangle");
    }
}

void CheckingHost::SetClip(int left, int top, int right, int bottom) {
    Arrive("SetClip");
    if (left > right || top > bottom) {
        Fail("SetClip with an inverted rectangle");
    }
}

void CheckingHost::DrawText(const std::string& key, float x, float y, float width, float height, int format,
                            std::uint32_t) {
    Arrive("DrawText");
    for (const float v : {x, y, width, height}) {
        Finite(v, "the box", "DrawText");
    }
    if (key.empty() || key.size() > 255 || (format != 0 && format != 5)) {
        Fail("DrawText with a bad key or format");
    }
}

void CheckingHost::PlaySound(const std::string&, float volume) {
    Arrive("PlaySound");
    if (volume != 1000.0f) {
        Fail("PlaySound at a volume other than 1000");
    }
}

void CheckingHost::PlayMusic(const std::string& path, float volume) {
    Arrive("PlayMusic");
    if (volume != 1000.0f || path.empty()) {
        Fail("PlayMusic at a volume other than 1000, or with no path");
    }
}

void CheckingHost::StopSound(const std::string& path) {
    Arrive("StopSound");
    if (path.empty()) {
        Fail("StopSound with no path");
    }
}

void CheckingHost::EndGame(int score) {
    Arrive("EndGame");
    if (score < 0) {
        Fail("EndGame with a negative score");
    }
}
