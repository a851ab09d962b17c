// The Windows test hosts' call recorder: every call kept as a small record
// in a fixed buffer, strings in a table of their own, so that the calls can be
// checked, counted and played back into the same host. With keeping off it
// only counts, at the same cost for a frame and for its replay.
#pragma once

#include <cstdint>
#include <string>

#include "ravelmoor/minigame.h"

// No initialisers, so that a large buffer of them costs the program nothing.
struct CallRecord {
    int position; // in the host's table
    int text;     // into the string table, -1 for none
    int i[4];     // texture, frame, format, mode, columns, rows, clip or score, by call
    float f[9];   // sizes, positions, scales, region, volume, by call
    std::uint32_t colour;
};

class CallRecorder : public IMiniGameHost {
public:
    static constexpr int kMaxTextures = 64;
    static constexpr int kMaxTexts = 128;

    // Where the records go, and whether calls are kept or only counted.
    CallRecord* records = nullptr;
    int capacity = 0;
    int count = 0;
    bool keep = true;
    std::uint64_t calls = 0;
    std::uint64_t byPosition[17] = {};
    int loads = 0;
    int endGames = 0;
    int lastScore = -1;

    // Forgets the calls so far and their counts; textures stay loaded.
    void ClearCalls() {
        count = 0;
        calls = 0;
        for (std::uint64_t& n : byPosition) {
            n = 0;
        }
        endGames = 0;
        lastScore = -1;
    }
    // Back to no calls and no textures, as for a freshly loaded module.
    void Restart() {
        ClearCalls();
        loads = 0;
    }
    // Scripted play folds the slots' answers in; here they are not needed.
    void Answer(bool) {}

    const std::string& TextOf(const CallRecord& r) const { return texts_[r.text < 0 ? 0 : r.text]; }
    bool TextIs(const CallRecord& r, const char* s) const {
        return r.text >= 0 && __builtin_strcmp(TextOf(r).c_str(), s) == 0;
    }

    void Reserved0() override { Reserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override {
        Count(1);
        const int id = ++loads;
        if (id < kMaxTextures) {
            width_[id] = frameWidth > 0 ? frameWidth : 32.0f;
            height_[id] = frameHeight > 0 ? frameHeight : 32.0f;
        }
        if (CallRecord* r = Add(1)) {
            r->text = Intern(path);
            r->i[0] = mode;
            r->i[1] = columns;
            r->i[2] = rows;
            r->i[3] = id;
            const float v[] = {frameWidth, frameHeight, originX, originY, left, top, right, bottom};
            for (int k = 0; k < 8; ++k) {
                r->f[k] = v[k];
            }
        }
        return id;
    }
    __attribute__((noinline)) bool GetFrameSize(int texture, float& width, float& height) override {
        Count(2);
        const bool known = texture > 0 && texture <= loads && texture < kMaxTextures;
        if (known) {
            width = width_[texture];
            height = height_[texture];
        }
        if (CallRecord* r = Keep(2)) {
            r->i[0] = texture;
        }
        return known;
    }
    void Reserved3() override { Reserved(3); }
    __attribute__((noinline)) void DrawSprite(int texture, float x, float y, int frame, float angle,
                                              std::uint32_t colour, float scaleX, float scaleY, float u0, float v0,
                                              float u1, float v1) override {
        Count(4);
        if (CallRecord* r = Keep(4)) {
            r->i[0] = texture;
            r->i[1] = frame;
            const float v[] = {x, y, angle, scaleX, scaleY, u0, v0, u1, v1};
            for (int k = 0; k < 9; ++k) {
                r->f[k] = v[k];
            }
            r->colour = colour;
        }
    }
    void Reserved5() override { Reserved(5); }
    void Reserved6() override { Reserved(6); }
    void Reserved7() override { Reserved(7); }
    void Reserved8() override { Reserved(8); }
    void Reserved9() override { Reserved(9); }
    __attribute__((noinline)) void SetClip(int left, int top, int right, int bottom) override {
        Count(10);
        if (CallRecord* r = Keep(10)) {
            r->i[0] = left;
            r->i[1] = top;
            r->i[2] = right;
            r->i[3] = bottom;
        }
    }
    __attribute__((noinline)) void DrawText(const std::string& key, float x, float y, float width, float height,
                                            int format, std::uint32_t colour) override {
        Count(11);
        if (CallRecord* r = Keep(11)) {
            r->text = Intern(key);
            r->i[0] = format;
            r->f[0] = x;
            r->f[1] = y;
            r->f[2] = width;
            r->f[3] = height;
            r->colour = colour;
        }
    }
    __attribute__((noinline)) void PlaySound(const std::string& path, float volume) override {
        Sound(12, path, volume);
    }
    __attribute__((noinline)) void PlayMusic(const std::string& path, float volume) override {
        Sound(13, path, volume);
    }
    void Reserved14() override { Reserved(14); }
    __attribute__((noinline)) void StopSound(const std::string& path) override { Sound(15, path, 0.0f); }
    __attribute__((noinline)) void EndGame(int score) override {
        Count(16);
        ++endGames;
        lastScore = score;
        if (CallRecord* r = Keep(16)) {
            r->i[0] = score;
        }
    }

    // Plays records [from, to) back into `host`, with the strings of the table.
    void Replay(IMiniGameHost* host, int from, int to) const {
        for (int k = from; k < to; ++k) {
            const CallRecord& r = records[k];
            switch (r.position) {
            case 2: {
                float w = 0;
                float h = 0;
                host->GetFrameSize(r.i[0], w, h);
                break;
            }
            case 4:
                host->DrawSprite(r.i[0], r.f[0], r.f[1], r.i[1], r.f[2], r.colour, r.f[3], r.f[4], r.f[5], r.f[6],
                                 r.f[7], r.f[8]);
                break;
            case 10:
                host->SetClip(r.i[0], r.i[1], r.i[2], r.i[3]);
                break;
            case 11:
                host->DrawText(TextOf(r), r.f[0], r.f[1], r.f[2], r.f[3], r.i[0], r.colour);
                break;
            case 12:
                host->PlaySound(TextOf(r), r.f[0]);
                break;
            case 13:
                host->PlayMusic(TextOf(r), r.f[0]);
                break;
            case 15:
                host->StopSound(TextOf(r));
                break;
            case 16:
                host->EndGame(r.i[0]);
                break;
            default:
                break;
            }
        }
    }

private:
    // A new record, kept whatever `keep` says (start-up and reserved slots).
    CallRecord* Add(int position) {
        if (records == nullptr || count >= capacity) {
            return nullptr;
        }
        CallRecord* r = &records[count++];
        *r = CallRecord{};
        r->position = position;
        r->text = -1;
        return r;
    }
    CallRecord* Keep(int position) { return keep ? Add(position) : nullptr; }
    void Count(int position) {
        ++calls;
        ++byPosition[position];
    }
    void Sound(int position, const std::string& path, float volume) {
        Count(position);
        if (CallRecord* r = Keep(position)) {
            r->text = Intern(path);
            r->f[0] = volume;
        }
    }
    void Reserved(int position) {
        Count(position);
        Add(position);
    }
    int Intern(const std::string& s) {
        for (int k = 0; k < texts_used_; ++k) {
            if (texts_[k].size() == s.size() && __builtin_strcmp(texts_[k].c_str(), s.c_str()) == 0) {
                return k;
            }
        }
        if (texts_used_ == kMaxTexts) {
            return -1;
        }
        texts_[texts_used_].assign(s.c_str(), s.size());
        return texts_used_++;
    }

    float width_[kMaxTextures] = {};
    float height_[kMaxTextures] = {};
    std::string texts_[kMaxTexts];
    int texts_used_ = 0;
};
