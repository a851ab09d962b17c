// module/: the game module as the player drives it: loading it at run time,
// one game's session, and the recording host that every run and test uses.
//
// A host that records every call the module makes, as data, and may hand
// each on to a host behind it that carries it out (draws and sounds it). It
// is the fixture of the tests and the front of every player's host: alone,
// texture ids are handed out in order from 1 and GetFrameSize answers from
// the frame size LoadTexture was given; with a host behind, that host hands
// out the ids and answers. Calls can be kept, counted or streamed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ravelmoor/minigame.h"

enum class HostOp {
    LoadTexture,
    GetFrameSize,
    DrawSprite,
    SetClip,
    DrawText,
    PlaySound,
    PlayMusic,
    StopSound,
    EndGame,
    Reserved,
    Count
};

const char* HostOpName(HostOp op);

struct HostCall {
    HostOp op = HostOp::Reserved;
    std::string text; // path or text key
    int texture = -1; // the sprite's texture, or the id LoadTexture handed out
    int frame = 0;
    int mode = 0;
    int format = 0;
    int columns = 0, rows = 0;
    int score = 0;
    int reserved = 0;            // position of a reserved slot
    bool result = false;         // GetFrameSize's answer
    float x = 0, y = 0;          // sprite position, text box corner
    float width = 0, height = 0; // text box, frame size asked or answered
    float originX = 0, originY = 0;
    float left = 0, top = 0, right = 0, bottom = 0; // region fractions
    float angle = 0;
    std::uint32_t colour = 0;
    float scaleX = 0, scaleY = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    std::array<int, 4> clip{}; // SetClip left, top, right, bottom
    float volume = 0;
};

// One line, readable, for failure messages.
std::string DescribeCall(const HostCall& call);
std::string DescribeCalls(const std::vector<HostCall>& calls);
// One JSON object on one line, for traces.
std::string CallToJson(const HostCall& call);

class RecordingHost : public IMiniGameHost {
public:
    struct TextureInfo {
        std::string path;
        float frameWidth, frameHeight;
        float originX, originY;
        int columns, rows;
        float left = 0, top = 0, right = 1, bottom = 1; // the part of the picture the grid is in
    };

    // Whether calls are kept in calls() (tests) or only counted (long runs).
    bool keepCalls = true;
    // Called with every call as it arrives, kept or not.
    std::function<void(const HostCall&)> listener;
    // The host that carries every call out after it is recorded, or null. It
    // hands out texture ids in order from 1, as this one would.
    IMiniGameHost* behind = nullptr;
    // With no host behind: the frame size of a whole-picture texture (its
    // picture's own size, which a run that draws nothing reads from the
    // file's header). Unset, a stand-in 32 × 32.
    std::function<void(const TextureInfo& texture, float& width, float& height)> wholePictureSize;

    const std::vector<HostCall>& calls() const { return calls_; }
    // Forgets the calls so far and their counts (textures stay loaded).
    void clear() {
        calls_.clear();
        counts_.fill(0);
        endGameScore_.reset();
    }
    std::vector<HostCall> callsOf(HostOp op) const;
    std::size_t count(HostOp op) const { return counts_[static_cast<int>(op)]; }
    std::size_t totalCalls() const;
    std::optional<int> lastEndGameScore() const { return endGameScore_; }
    const std::vector<TextureInfo>& textures() const { return textures_; }
    // The texture loaded under `path`, or -1.
    int textureFor(const std::string& path) const;
    const TextureInfo* textureInfo(int id) const;

    void Reserved0() override { reserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override;
    bool GetFrameSize(int texture, float& width, float& height) override;
    void Reserved3() override { reserved(3); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override;
    void Reserved5() override { reserved(5); }
    void Reserved6() override { reserved(6); }
    void Reserved7() override { reserved(7); }
    void Reserved8() override { reserved(8); }
    void Reserved9() override { reserved(9); }
    void SetClip(int left, int top, int right, int bottom) override;
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override;
    void PlaySound(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume) override;
    void Reserved14() override { reserved(14); }
    void StopSound(const std::string& path) override;
    void EndGame(int score) override;

    virtual ~RecordingHost() = default;

private:
    // The one place every call is counted and, when anyone wants it, recorded
    // as `fill` describes it.
    template <typename Fill> void note(HostOp op, Fill&& fill);
    void reserved(int position);

    HostCall current_; // the call being noted
    std::vector<HostCall> calls_;
    std::array<std::size_t, static_cast<int>(HostOp::Count)> counts_{};
    std::vector<TextureInfo> textures_;
    std::optional<int> endGameScore_;
};
