// A host that holds the module to its promises: every texture it draws was
// handed out by LoadTexture, every frame drawn lies in the grid that texture
// was loaded with, every number is finite, every sound is played at volume
// 1000, nothing arrives before Initialize, and no score is negative. A broken
// promise aborts with a message, which the fuzzer reports; a test may keep
// the first one instead and look at it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ravelmoor/minigame.h"

class CheckingHost final : public IMiniGameHost {
public:
    // Calls are welcome only between Open() and the end of the input.
    void Open() { open_ = true; }
    void Reset() {
        open_ = false;
        textures_.clear();
        calls_ = 0;
        broken_.clear();
    }
    std::uint64_t calls() const { return calls_; }
    // Keep the first broken promise (broken()) rather than abort.
    void KeepGoing() { abort_ = false; }
    const std::string& broken() const { return broken_; }
    void ClearBroken() { broken_.clear(); }

    void Reserved0() override { Break("reserved slot 0 called"); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override;
    bool GetFrameSize(int texture, float& width, float& height) override;
    void Reserved3() override { Break("reserved slot 3 called"); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override;
    void Reserved5() override { Break("reserved slot 5 called"); }
    void Reserved6() override { Break("reserved slot 6 called"); }
    void Reserved7() override { Break("reserved slot 7 called"); }
    void Reserved8() override { Break("reserved slot 8 called"); }
    void Reserved9() override { Break("reserved slot 9 called"); }
    void SetClip(int left, int top, int right, int bottom) override;
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override;
    void PlaySound(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume) override;
    void Reserved14() override { Break("reserved slot 14 called"); }
    void StopSound(const std::string& path) override;
    void EndGame(int score) override;

    [[noreturn]] static void Fail(const std::string& why);

private:
    struct Loaded {
        int id;
        int frames; // columns x rows
    };
    void Break(const std::string& why);
    void Finite(float v, const char* what, const char* op);
    void Arrive(const char* op);
    const Loaded* KnownTexture(int texture, const char* op);

    bool open_ = false;
    bool abort_ = true;
    std::vector<Loaded> textures_;
    std::uint64_t calls_ = 0;
    std::string broken_;
};
