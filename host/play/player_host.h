// play/: the game at play, in a window or headless: the player's host, the one
// way in for its input, replays, the autopilot and the watch over a run.
//
// The host that carries out what the game asks of the player, behind the
// recording host that records each call (so summaries, traces and watchers
// see the same calls): textures from the media folder or the stand-in art,
// sprites, clip and text into the raster, sound through the mixer. Any of
// the three may be absent (headless pictures have no sound). Texture ids
// are handed out in order from 1, as the recording host would. Problems with media are reported once per path, not per
// frame; pictures that are simply not in the media folder are counted, for one line after Initialize, unless they are
// to be listed.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "media/images.h"
#include "media/media.h"
#include "module/recording_host.h"
#include "ravelmoor/minigame.h"

// The one note for a run without any media folder.
extern const char* const kNoMediaNote;

class Raster;
class TextDrawer;
class GameSound;

// Writes each distinct note once, to stderr unless told otherwise.
class NoteOnce {
public:
    std::function<void(const std::string&)> write;
    void operator()(const std::string& subject, const std::string& what);
    std::size_t count() const { return seen_.size(); }

private:
    std::set<std::string> seen_;
};

// The frame size a drawing run gives a whole-picture texture, from its
// picture's header alone: for the recorder of a run that draws nothing.
void WholePictureSize(const MediaFolder& media, const RecordingHost::TextureInfo& texture, float& width, float& height);

class PlayerHost final : public IMiniGameHost {
public:
    PlayerHost(const MediaFolder& media, NoteOnce& notes, Raster* raster, TextDrawer* text, GameSound* sound);
    virtual ~PlayerHost() = default;
    PlayerHost(const PlayerHost&) = delete;
    PlayerHost& operator=(const PlayerHost&) = delete;

    void Reserved0() override {}
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override;
    // The size of a frame as drawn; false for a texture the raster lacks.
    bool GetFrameSize(int texture, float& width, float& height) override;
    void Reserved3() override {}
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override;
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void SetClip(int left, int top, int right, int bottom) override;
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override;
    void PlaySound(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume) override;
    void Reserved14() override {}
    void StopSound(const std::string& path) override;
    // The player learns of the end from the recorder's watchers.
    void EndGame(int) override {}

    // Whether each picture missing from the media folder is named (--verbose).
    bool listStandIns = false;
    // After Initialize: one line for the pictures missing from the media
    // folder, unless they were listed. Any missing later are named.
    void reportStandIns();

    // While quiet, the game is drawn but not heard: for a frame the player
    // shows without it counting (a rewound moment).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // While not drawing, the game is heard but not drawn: a frame played
    // unseen (a frontend's run-ahead or fast-forward, a contact sheet's
    // frames between thumbnails).
    void setDrawing(bool drawing) { drawing_ = drawing; }
    std::size_t standIns() const { return standIns_; }

private:
    const MediaFolder& media_;
    NoteOnce& notes_;
    Raster* raster_;
    TextDrawer* text_;
    GameSound* sound_;
    int textures_ = 0; // handed out so far
    std::size_t standIns_ = 0, missing_ = 0, pictures_ = 0;
    bool reported_ = false;
    ArtBudget budget_; // one game's pictures
    bool quiet_ = false;
    bool drawing_ = true;
};
