// Drawing the game's text keys with SDL_ttf inside their boxes. The format
// holds the Windows text flags: 0 is left and top, 1 centres across, 2 puts
// the text on the right, 4 centres down and 8 puts it at the bottom (both on
// one line), 16 breaks lines at words within the box. Text is clipped to its
// box. Rendered lines are kept while they are being drawn, so an unchanged
// string is not rendered again on the next frame; a line that cannot be
// rendered is remembered as such and not tried again while it is drawn.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "media/text.h"
#include "render/renderer.h"

// The most bytes of words drawn for one text key; longer words are cut there
// (at a whole character) when drawn.
constexpr std::size_t kMostTextBytes = 1024;

// Whether `path` is a regular file SDL_ttf opens as a font; false with the
// reason.
bool CheckFont(const std::string& path, std::string& error);
// `words` cut to at most `most` bytes, at the start of a UTF-8 character.
std::string CutText(const std::string& words, std::size_t most);

// Where a block of w × h pixels goes in the box for the given format. A
// block of text is its widest line wide and its lines times the font's
// height tall (the font's ascender to its descender, rounded up), whatever
// its letters, and each line's baseline lies the font's ascent below the
// line's top: the browser's host places text by the same rule.
SDL_Point PlaceText(int format, float x, float y, float boxWidth, float boxHeight, int w, int h);
// The point size for a box: as tall as a centred box allows, up to 24;
// 18 for everything else.
int TextPointSize(int format, float boxHeight);

class TextDrawer {
public:
    explicit TextDrawer(const StringTable& strings) : strings_(strings) {}
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // Told once about every text key whose words are cut to kMostTextBytes.
    std::function<void(const std::string& key, const std::string& why)> report;

    // The regular and bold font files; false with a reason if neither opens.
    bool open(const std::string& regular, const std::string& bold, std::string& error);
    bool isOpen() const { return !regular_.empty(); }

    // The words a key stands for, remembered per key.
    const std::string& words(const std::string& key);
    void draw(Renderer& renderer, const std::string& key, float x, float y, float width, float height, int format,
              std::uint32_t colour);
    // Draws words directly (the player's own screens), centred on (cx, y).
    void drawCentred(Renderer& renderer, const std::string& text, int cx, int y, int pointSize, bool bold,
                     std::uint32_t colour);
    // Forgets lines not drawn for a while; call once a frame.
    void endFrame();
    std::size_t cachedLines() const { return lines_.size(); }
    std::size_t renders() const { return renders_; }
    // Lines SDL_ttf or the renderer could not make.
    std::size_t failedRenders() const { return failures_; }

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int rows = 1;      // lines of text in it
        int rowHeight = 0; // the font's height, from which the block is placed
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int size, bool bold);
    // wrapWidth: -1 for one line, 0 for breaks at the text's own line breaks only, else the width
    // to break words at.
    const Line* line(Renderer& renderer, const std::string& text, int size, bool bold, int wrapWidth);

    const StringTable& strings_;
    std::string regular_, bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::string, std::string> words_;
    std::map<std::string, Line> lines_;
    std::uint64_t frame_ = 0;
    bool startedTtf_ = false; // TTF_Init counts its callers; each TTF_Quit undoes one
    std::size_t renders_ = 0, failures_ = 0;
};
