// A host that folds every call the module makes, with all its arguments, into
// one 64-bit hash, and can print each call as a line. The same source is
// built into the Linux driver against the GCC module and into the Windows
// test host against the DLL, where <string> is Microsoft's layout: equal
// hashes mean equal host calls, bit for bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ravelmoor/minigame.h"

// FNV-1a over the bytes of each value, in call order.
class CallHash {
public:
    void Word(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void Float(float f) { Word(Bits(f)); }
    void Text(const std::string& s) {
        Word(static_cast<std::uint32_t>(s.size()));
        const char* p = s.data();
        for (std::size_t i = 0; i < s.size(); ++i) {
            Byte(static_cast<std::uint8_t>(p[i]));
        }
    }
    std::uint64_t value() const { return value_; }

    static std::uint32_t Bits(float f) {
        std::uint32_t v = 0;
        __builtin_memcpy(&v, &f, sizeof v);
        return v;
    }

private:
    void Byte(std::uint8_t b) {
        value_ ^= b;
        value_ *= 0x100000001B3ull;
    }
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

class HashingHost : public IMiniGameHost {
public:
    static constexpr int kMaxTextures = 64;

    CallHash hash;
    std::uint32_t calls = 0;
    bool printCalls = false; // one line per call on stdout
    int loads = 0;
    int endGames = 0;
    int lastScore = -1;
    // Called with every string the module hands over, where set.
    void (*onString)(const std::string& s) = nullptr;

    void Reserved0() override { Reserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        const int id = ++loads;
        if (id < kMaxTextures) {
            width_[id] = frameWidth > 0 ? frameWidth : 32.0f;
            height_[id] = frameHeight > 0 ? frameHeight : 32.0f;
        }
        Begin(1);
        Text(path);
        Int(mode);
        const float frame[] = {frameWidth, frameHeight, originX, originY, left, top, right, bottom};
        for (const float f : frame) {
            Float(f);
        }
        Int(columns);
        Int(rows);
        Int(id);
        End();
        return id;
    }
    bool GetFrameSize(int texture, float& width, float& height) override {
        const bool known = texture > 0 && texture <= loads && texture < kMaxTextures;
        if (known) {
            width = width_[texture];
            height = height_[texture];
        }
        Begin(2);
        Int(texture);
        Int(known ? 1 : 0);
        End();
        return known;
    }
    void Reserved3() override { Reserved(3); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override {
        Begin(4);
        Int(texture);
        Float(x);
        Float(y);
        Int(frame);
        Float(angle);
        Word(colour);
        const float scaleAndRegion[] = {scaleX, scaleY, u0, v0, u1, v1};
        for (const float f : scaleAndRegion) {
            Float(f);
        }
        End();
    }
    void Reserved5() override { Reserved(5); }
    void Reserved6() override { Reserved(6); }
    void Reserved7() override { Reserved(7); }
    void Reserved8() override { Reserved(8); }
    void Reserved9() override { Reserved(9); }
    void SetClip(int left, int top, int right, int bottom) override {
        Begin(10);
        const int clip[] = {left, top, right, bottom};
        for (const int v : clip) {
            Int(v);
        }
        End();
    }
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override {
        Begin(11);
        Text(key);
        const float box[] = {x, y, width, height};
        for (const float f : box) {
            Float(f);
        }
        Int(format);
        Word(colour);
        End();
    }
    void PlaySound(const std::string& path, float volume) override { Sound(12, path, volume); }
    void PlayMusic(const std::string& path, float volume) override { Sound(13, path, volume); }
    void Reserved14() override { Reserved(14); }
    void StopSound(const std::string& path) override {
        Begin(15);
        Text(path);
        End();
    }
    void EndGame(int score) override {
        ++endGames;
        lastScore = score;
        Begin(16);
        Int(score);
        End();
    }

    // Folds a slot's answer in, so that the slots' results are compared too.
    void Answer(bool result) { hash.Word(result ? 0xA11u : 0xB00u); }

private:
    void Begin(int position) {
        ++calls;
        hash.Word(static_cast<std::uint32_t>(position));
        if (printCalls) {
            std::printf("%d", position);
        }
    }
    void End() {
        if (printCalls) {
            std::printf("\n");
        }
    }
    void Word(std::uint32_t v) {
        hash.Word(v);
        if (printCalls) {
            std::printf(" %08x", v);
        }
    }
    void Int(int v) {
        hash.Word(static_cast<std::uint32_t>(v));
        if (printCalls) {
            std::printf(" %d", v);
        }
    }
    // Floats as their bits: exact, and printed alike by every C library.
    void Float(float f) {
        hash.Float(f);
        if (printCalls) {
            std::printf(" %08x", CallHash::Bits(f));
        }
    }
    void Text(const std::string& s) {
        if (onString != nullptr) {
            onString(s);
        }
        hash.Text(s);
        if (printCalls) {
            std::printf(" \"%s\"", s.c_str());
        }
    }
    void Sound(int position, const std::string& path, float volume) {
        Begin(position);
        Text(path);
        Float(volume);
        End();
    }
    void Reserved(int position) {
        Begin(position);
        End();
    }

    float width_[kMaxTextures] = {};
    float height_[kMaxTextures] = {};
};
