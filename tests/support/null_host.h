// A host whose calls do nothing and allocate nothing: texture ids in order,
// every frame 47 px square, EndGame remembered. Its calls are kept out of
// line so that a measured frame makes real calls.
#pragma once

#include <cstdint>
#include <string>

#include "ravelmoor/minigame.h"

class NullHost : public IMiniGameHost {
public:
    void Reserved0() override {}
    __attribute__((noinline)) int LoadTexture(const std::string&, int, float, float, float, float, float, float, float,
                                              float, int, int) override {
        return ++next_;
    }
    __attribute__((noinline)) bool GetFrameSize(int, float& w, float& h) override {
        w = h = 47.0f;
        return true;
    }
    void Reserved3() override {}
    __attribute__((noinline)) void DrawSprite(int, float, float, int, float, std::uint32_t, float, float, float, float,
                                              float, float) override {
        ++calls;
    }
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    __attribute__((noinline)) void SetClip(int, int, int, int) override { ++calls; }
    __attribute__((noinline)) void DrawText(const std::string&, float, float, float, float, int,
                                            std::uint32_t) override {
        ++calls;
    }
    __attribute__((noinline)) void PlaySound(const std::string&, float) override { ++calls; }
    __attribute__((noinline)) void PlayMusic(const std::string&, float) override { ++calls; }
    void Reserved14() override {}
    __attribute__((noinline)) void StopSound(const std::string&) override { ++calls; }
    __attribute__((noinline)) void EndGame(int score) override {
        ++calls;
        ended = score;
    }

    std::uint64_t calls = 0;
    int ended = -1; // the last score handed over, -1 before any

private:
    int next_ = 0;
};
