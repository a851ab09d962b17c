// Drawing the game's text keys into the raster with stb_truetype, inside
// their boxes. The format holds the Windows text flags: 0 is left and top, 1
// centres across, 2 puts the text on the right, 4 centres down and 8 puts it
// at the bottom (both on one line), 16 breaks lines at words within the box.
// Text is clipped to its box. Each font size gets one glyph cache, made when
// the size is first used; a glyph is rendered once, when its size is first
// used (the printable ASCII letters) or when it is first drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "media/text.h"
#include "raster/raster.h"

// The most bytes of words drawn for one text key; longer words are cut there
// (at a whole character) when drawn.
constexpr std::size_t kMostTextBytes = 1024;

// Whether `bytes` hold a TrueType font stb_truetype can read; false with the
// reason.
bool CheckFont(const std::vector<std::uint8_t>& bytes, std::string& error);
// `words` cut to at most `most` bytes, at the start of a UTF-8 character.
std::string CutText(const std::string& words, std::size_t most);

struct TextPoint {
    int x = 0, y = 0;
};
// Where a block of w × h pixels goes in the box for the given format. A
// block of text is its widest line wide and its lines times the font's
// height tall (the font's ascender to its descender, rounded up), whatever
// its letters, and each line's baseline lies the font's ascent below the
// line's top.
TextPoint PlaceText(int format, float x, float y, float boxWidth, float boxHeight, int w, int h);
// The point size for a box: as tall as a centred box allows, up to 24;
// 18 for everything else.
int TextPointSize(int format, float boxHeight);

class TextDrawer {
public:
    explicit TextDrawer(const StringTable& strings);
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // Told once about every text key whose words are cut to kMostTextBytes.
    std::function<void(const std::string& key, const std::string& why)> report;

    // The regular and bold fonts' files as bytes (either may be empty, and
    // then the other serves for both); false with a reason if neither reads.
    bool open(std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold, std::string& error);
    bool isOpen() const;

    // The words a key stands for, remembered for the keys drawn lately (the
    // words stay put until many other keys have been asked for).
    const std::string& words(std::string_view key);
    // The game's DrawText.
    void draw(Raster& raster, const std::string& key, float x, float y, float width, float height, int format,
              std::uint32_t colour);
    // Draws words directly (the player's own screens), centred on (cx, y).
    void drawCentred(Raster& raster, const std::string& text, int cx, int y, int pointSize, bool bold,
                     std::uint32_t colour);
    // Once a frame: lets go of laid-out lines not drawn for a while.
    void endFrame();
    // Laid-out lines kept now, lines laid out so far, glyphs rendered so far.
    std::size_t cachedLines() const;
    std::size_t linesLaidOut() const;
    std::size_t glyphsRendered() const;

private:
    struct Fonts;
    struct Words;
    const StringTable& strings_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Words> words_;
};
