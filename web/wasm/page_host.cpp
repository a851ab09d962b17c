// The browser's host in the module (page_host.h).
//
// [SECTION] Textures
// [SECTION] Drawing
// [SECTION] What the page carries out
#include "page_host.h"

#include <cstdio>

#include "command_buffer.h"
#include "picture.h"

namespace page {

// `strings` is declared ahead of `text_` in the class, so it is already constructed when it is
// passed here; declared after it, the table would be handed over before its constructor had run.
PageHost::PageHost() : text_(strings) {
    text_.report = [](const std::string& key, const std::string& why) {
        std::fprintf(stderr, "the text %s: %s\n", key.c_str(), why.c_str());
    };
}

bool PageHost::openFonts(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold, std::string& error) {
    return text_.open(std::move(regular), std::move(bold), error);
}

// [SECTION] Textures ---------------------------------------------------------------------------
int PageHost::LoadTexture(const std::string& path, int mode, float frameWidth, float frameHeight, float originX,
                          float originY, float left, float top, float right, float bottom, int columns, int rows) {
    // The same request goes to the media, which judges a picture against its grid, and to the
    // raster, so both work from the same grid.
    const GridRequest request{frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows};
    PageArt art = media.load(path, request);
    if (!art.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), art.problem.c_str());
    }
    (art.from == ArtFrom::StandIn ? standIns_ : fromArt_)++;
    const int id = nextId_++;
    // The raster holds pixels in the canvas's byte order, so red and blue change places before it
    // gets the image. DrawSprite and DrawText trade their colours the same way; the three must
    // change together.
    TradeRedAndBlue(art.image);
    raster_.setTexture(id, art.image, request);
    if (g_tracing) {
        // Thirteen fixed words, then the string: a path of 10 bytes takes 1 + (10 + 3) / 4 = 4
        // more, 17 in all. The pointer is good only until the next TakeWords, which may play the
        // buffer and start it again.
        std::uint32_t* w = TakeWords(13 + StringWords(path));
        w[0] = kLoadTexture;
        w[1] = Word(mode);
        w[2] = Word(frameWidth);
        w[3] = Word(frameHeight);
        w[4] = Word(originX);
        w[5] = Word(originY);
        w[6] = Word(left);
        w[7] = Word(top);
        w[8] = Word(right);
        w[9] = Word(bottom);
        w[10] = Word(columns);
        w[11] = Word(rows);
        w[12] = Word(id);
        PutString(w + 13, path);
    }
    return id;
}

bool PageHost::GetFrameSize(int texture, float& width, float& height) {
    const FrameGrid* grid = raster_.grid(texture);
    // For an unknown texture the caller's width and height are left as they were, and the trace
    // below carries zeros instead of reading them.
    if (grid != nullptr) {
        width = grid->drawWidth;
        height = grid->drawHeight;
    }
    if (g_tracing) {
        std::uint32_t* w = TakeWords(5);
        w[0] = kGetFrameSize;
        w[1] = Word(texture);
        w[2] = Word(grid != nullptr ? 1 : 0);
        w[3] = Word(grid != nullptr ? width : 0.0f);
        w[4] = Word(grid != nullptr ? height : 0.0f);
    }
    return grid != nullptr;
}

// [SECTION] Drawing ----------------------------------------------------------------------------
void PageHost::beginFrame() {
    if (drawing) {
        raster_.beginFrame();
    }
}

void PageHost::endFrame() {
    if (drawing) {
        text_.endFrame();
    }
}

void PageHost::DrawSprite(int texture, float x, float y, int frame, float angle, std::uint32_t colour, float scaleX,
                          float scaleY, float u0, float v0, float u1, float v1) {
    if (drawing) {
        // Only the raster gets the traded colour; the trace below reports it as the game passed
        // it, and does so even while drawing is off.
        raster_.drawSprite(texture, x, y, frame, angle, TradeRedAndBlue(colour), scaleX, scaleY, u0, v0, u1, v1);
    }
    if (!g_tracing) {
        return;
    }
    // Bits are compared, not values: -0.0f equals 0.0f as a float but has another sign bit, so it
    // takes the long form. The page fills in exactly the values left out, and the trace stays
    // exact.
    if (Word(angle) == Word(0.0f) && Word(u0) == Word(0.0f) && Word(v0) == Word(0.0f) && Word(u1) == Word(1.0f) &&
        Word(v1) == Word(1.0f)) {
        std::uint32_t* w = TakeWords(8);
        w[0] = kDrawSpritePlain;
        w[1] = Word(texture);
        w[2] = Word(x);
        w[3] = Word(y);
        w[4] = Word(frame);
        w[5] = colour;
        w[6] = Word(scaleX);
        w[7] = Word(scaleY);
        return;
    }
    std::uint32_t* w = TakeWords(13);
    w[0] = kDrawSprite;
    w[1] = Word(texture);
    w[2] = Word(x);
    w[3] = Word(y);
    w[4] = Word(frame);
    w[5] = Word(angle);
    w[6] = colour;
    w[7] = Word(scaleX);
    w[8] = Word(scaleY);
    w[9] = Word(u0);
    w[10] = Word(v0);
    w[11] = Word(u1);
    w[12] = Word(v1);
}

void PageHost::SetClip(int left, int top, int right, int bottom) {
    // The clip holds from frame to frame, drawn or not.
    raster_.setClip(left, top, right, bottom);
    if (g_tracing) {
        std::uint32_t* w = TakeWords(5);
        w[0] = kSetClip;
        w[1] = Word(left);
        w[2] = Word(top);
        w[3] = Word(right);
        w[4] = Word(bottom);
    }
}

void PageHost::DrawText(const std::string& key, float x, float y, float width, float height, int format,
                        std::uint32_t colour) {
    if (drawing) {
        text_.draw(raster_, key, x, y, width, height, format, TradeRedAndBlue(colour));
    }
    if (g_tracing) {
        // The trace carries the key the game passed, not the text drawn for it.
        std::uint32_t* w = TakeWords(7 + StringWords(key));
        w[0] = kDrawText;
        w[1] = Word(x);
        w[2] = Word(y);
        w[3] = Word(width);
        w[4] = Word(height);
        w[5] = Word(format);
        w[6] = colour;
        PutString(w + 7, key);
    }
}

// [SECTION] What the page carries out ----------------------------------------------------------
namespace {
// Written whether or not a trace is on, since the page is what plays the sound. The volume goes
// before the path so that it sits at a fixed place whatever the path's length.
void Sound(Command command, const std::string& path, float volume) {
    std::uint32_t* w = TakeWords(2 + StringWords(path));
    w[0] = command;
    w[1] = Word(volume);
    PutString(w + 2, path);
}
} // namespace

void PageHost::PlaySound(const std::string& path, float volume) {
    Sound(kPlaySound, path, volume);
}

void PageHost::PlayMusic(const std::string& path, float volume) {
    Sound(kPlayMusic, path, volume);
}

void PageHost::StopSound(const std::string& path) {
    std::uint32_t* w = TakeWords(1 + StringWords(path));
    w[0] = kStopSound;
    PutString(w + 1, path);
}

void PageHost::EndGame(int score) {
    std::uint32_t* w = TakeWords(2);
    w[0] = kEndGame;
    w[1] = Word(score);
}

// The reserved slots share one operation word, and the second word tells which was called. Like
// the sounds, it is written without a trace too.
void PageHost::Reserved(int position) {
    std::uint32_t* w = TakeWords(2);
    w[0] = kReserved;
    w[1] = Word(position);
}

} // namespace page
