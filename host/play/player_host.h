// play/: the game at play, in a window or headless: the player's host, the one
// way in for its input, replays, the autopilot and the watch over a run.
//
// The host the player hands to the game: it records every call like the
// recording host (so summaries, traces and later watchers see the same
// calls) and carries each one out: textures from the media folder or the
// stand-in art, sprites, clip and text through the renderer, sound through
// the mixer. Any of the three may be absent (headless pictures have no
// sound). Problems with media are reported once per path, not per frame;
// pictures that are simply not in the media folder are counted, for one
// line after Initialize, unless they are to be listed.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "media/images.h"
#include "media/media.h"
#include "module/recording_host.h"

// The one note for a run without any media folder.
extern const char* const kNoMediaNote;

class Renderer;
class TextDrawer;
class SoundPlayer;

// Writes each distinct note once, to stderr unless told otherwise.
class NoteOnce {
public:
    std::function<void(const std::string&)> write;
    void operator()(const std::string& subject, const std::string& what);
    std::size_t count() const { return seen_.size(); }

private:
    std::set<std::string> seen_;
};

class PlayerHost : public RecordingHost {
public:
    PlayerHost(const MediaFolder& media, NoteOnce& notes, Renderer* renderer, TextDrawer* text, SoundPlayer* sound);

    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override;
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override;
    void SetClip(int left, int top, int right, int bottom) override;
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override;
    void PlaySound(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume) override;
    void StopSound(const std::string& path) override;
    void EndGame(int score) override;

    // Whether each picture missing from the media folder is named (--verbose).
    bool listStandIns = false;
    // After Initialize: one line for the pictures missing from the media
    // folder, unless they were listed. Any missing later are named.
    void reportStandIns();

    // The first score EndGame handed over, if the game has ended.
    std::optional<int> endedWith() const { return ended_; }
    // While quiet, the game is drawn but not heard and cannot end: for a
    // frame the player shows without it counting (a rewound moment).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    std::size_t standIns() const { return standIns_; }

private:
    const MediaFolder& media_;
    NoteOnce& notes_;
    Renderer* renderer_;
    TextDrawer* text_;
    SoundPlayer* sound_;
    std::optional<int> ended_;
    std::size_t standIns_ = 0, missing_ = 0, pictures_ = 0;
    bool reported_ = false;
    ArtBudget budget_; // one game's pictures
    bool quiet_ = false;
};
