// The browser's host, in the module: the game's drawing goes into the same
// raster and text drawer the native players draw with, so a frame is the
// same picture bytes in the page as natively (drawn in the canvas's byte
// order, picture.h), and the page puts the raster's buffer on its canvas once
// a frame. Textures come from the art the page fetched or
// are the stand-ins painted here; GetFrameSize answers from their frame
// grids. Sounds and the end of the game go to the page through the command
// buffer, and so does every call while a trace is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/text.h"
#include "page_media.h"
#include "raster/raster.h"
#include "raster/text_drawer.h"
#include "ravelmoor/minigame.h"

namespace page {

class PageHost final : public IMiniGameHost {
public:
    PageHost();
    ~PageHost() = default;

    // What the page hands over before the game starts.
    PageMedia media;
    StringTable strings;
    bool openFonts(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold, std::string& error);
    // The first texture id handed out (1 unless the page says otherwise, as a
    // host that has loaded textures of its own would).
    void startIdsAt(int first) { nextId_ = first; }

    // A frame: the picture starts black, with the game's clip; then the
    // game draws.
    void beginFrame();
    void endFrame();
    // Whether the game's drawing reaches the raster (a run that shows no
    // picture, such as a trace, draws nothing, as headless runs do).
    bool drawing = true;
    Raster& raster() { return raster_; }

    // What the textures were made of, for the page to show.
    int fromArt() const { return fromArt_; }
    int standIns() const { return standIns_; }

    void Reserved0() override { Reserved(0); }
    int LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                    float originY, float left, float top, float right, float bottom, int columns, int rows) override;
    bool GetFrameSize(int texture, float& width, float& height) override;
    void Reserved3() override { Reserved(3); }
    void DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                    float scaleY, float u0, float v0, float u1, float v1) override;
    void Reserved5() override { Reserved(5); }
    void Reserved6() override { Reserved(6); }
    void Reserved7() override { Reserved(7); }
    void Reserved8() override { Reserved(8); }
    void Reserved9() override { Reserved(9); }
    void SetClip(int left, int top, int right, int bottom) override;
    void DrawText(const std::string& key, float x, float y, float width, float height, int format,
                  std::uint32_t colour) override;
    void PlaySound(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume) override;
    void Reserved14() override { Reserved(14); }
    void StopSound(const std::string& path) override;
    void EndGame(int score) override;

private:
    static void Reserved(int position);

    Raster raster_;
    TextDrawer text_;
    int nextId_ = 1;
    int fromArt_ = 0, standIns_ = 0;
};

} // namespace page
