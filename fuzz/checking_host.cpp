// The checking host's promises.
#include "checking_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// The fuzz targets also call this directly for their own checks, so it ends the process even after
// KeepGoing().
void CheckingHost::Fail(const std::string& why) {
    std::fprintf(stderr, "broken promise: %s\n", why.c_str());
    std::abort();
}

// With abort_ set this never returns. After KeepGoing() it does, and the calling method runs on
// with the bad values, so code after a Break must cope with them.
void CheckingHost::Break(const std::string& why) {
    if (abort_) {
        Fail(why);
    }
    // Later breaks are often consequences of the first, so only the first is kept until
    // ClearBroken() or Reset() empties the string.
    if (broken_.empty()) {
        broken_ = why;
    }
}

void CheckingHost::Finite(float v, const char* what, const char* op) {
    if (!std::isfinite(v)) {
        Break(std::string(op) + ": " + what + " is not finite");
    }
}

// Counts the call before testing open_, so an early call still shows in calls(), which the client
// fuzz target compares around each step.
void CheckingHost::Arrive(const char* op) {
    ++calls_;
    if (!open_) {
        Break(std::string(op) + " called before Initialize");
    }
}

// The result points into textures_, so it holds only until the next LoadTexture or Reset. Null
// means the unknown id has already been reported.
const CheckingHost::Loaded* CheckingHost::KnownTexture(int texture, const char* op) {
    const auto it =
        std::find_if(textures_.begin(), textures_.end(), [texture](const Loaded& t) { return t.id == texture; });
    if (it == textures_.end()) {
        Break(std::string(op) + " with texture " + std::to_string(texture) + " that LoadTexture never returned");
        return nullptr;
    }
    return &*it;
}

int CheckingHost::LoadTexture(const std::string& path, int, float frameWidth, float frameHeight, float originX,
                              float originY, float left, float top, float right, float bottom, int columns, int rows) {
    Arrive("LoadTexture");
    for (const float v : {frameWidth, frameHeight, originX, originY, left, top, right, bottom}) {
        Finite(v, "an argument", "LoadTexture");
    }
    if (path.empty() || columns < 1 || rows < 1) {
        Break("LoadTexture with an empty path or an empty grid");
    }
    // Ids run 100, 107, 114 and so on, so a client that draws with its own index, such as 0 or 1,
    // is caught by KnownTexture. Loading the same path twice gives two ids.
    const int id = 100 + static_cast<int>(textures_.size()) * 7;
    textures_.push_back(Loaded{id, columns * rows});
    return id;
}

bool CheckingHost::GetFrameSize(int texture, float& width, float& height) {
    Arrive("GetFrameSize");
    KnownTexture(texture, "GetFrameSize");
    // The same size is reported for every texture, whatever frame size it was loaded with.
    width = 47.0f;
    height = 47.0f;
    return true;
}

void CheckingHost::DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t, float scaleX,
                              float scaleY, float u0, float v0, float u1, float v1) {
    Arrive("DrawSprite");
    const Loaded* sheet = KnownTexture(texture, "DrawSprite");
    // Frames count from 0: a sheet of 4 columns and 2 rows accepts 0 to 7 and breaks at 8.
    if (sheet != nullptr && (frame < 0 || frame >= sheet->frames)) {
        Break("DrawSprite of texture " + std::to_string(texture) + " at frame " + std::to_string(frame) +
              ", outside its grid of " + std::to_string(sheet->frames));
    }
    Finite(x, "x", "DrawSprite");
    Finite(y, "y", "DrawSprite");
    Finite(scaleX, "scale x", "DrawSprite");
    Finite(scaleY, "scale y", "DrawSprite");
    // These need no Finite call: NaN and infinity compare unequal to 0 and 1, so they end up here
    // too.
    if (angle != 0.0f || u0 != 0.0f || v0 != 0.0f || u1 != 1.0f || v1 != 1.0f) {
        Break("DrawSprite with an angle or a source rectangle");
    }
}

void CheckingHost::SetClip(int left, int top, int right, int bottom) {
    Arrive("SetClip");
    // Equal edges pass, so an empty clip rectangle is allowed.
    if (left > right || top > bottom) {
        Break("SetClip with an inverted rectangle");
    }
}

void CheckingHost::DrawText(const std::string& key, float x, float y, float width, float height, int format,
                            std::uint32_t) {
    Arrive("DrawText");
    for (const float v : {x, y, width, height}) {
        Finite(v, "the box", "DrawText");
    }
    // The length is in bytes: 255 passes, 256 does not.
    if (key.empty() || key.size() > 255 || (format != 0 && format != 5)) {
        Break("DrawText with a bad key or format");
    }
}

void CheckingHost::PlaySound(const std::string&, float volume) {
    Arrive("PlaySound");
    if (volume != 1000.0f) {
        Break("PlaySound at a volume other than 1000");
    }
}

void CheckingHost::PlayMusic(const std::string& path, float volume) {
    Arrive("PlayMusic");
    if (volume != 1000.0f || path.empty()) {
        Break("PlayMusic at a volume other than 1000, or with no path");
    }
}

void CheckingHost::StopSound(const std::string& path) {
    Arrive("StopSound");
    if (path.empty()) {
        Break("StopSound with no path");
    }
}

void CheckingHost::EndGame(int score) {
    Arrive("EndGame");
    if (score < 0) {
        Break("EndGame with a negative score");
    }
}
