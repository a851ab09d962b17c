// Helpers of the player tests: running programs, temporary folders, tools
// that may be missing, and reading pictures back.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/image.h"

// Runs a shell command; its exit code, and what it printed on stdout and
// stderr together in `output` if given.
int RunCommand(const std::string& command, std::string* output = nullptr);
// Whether a program is on the PATH.
bool HaveTool(const std::string& name);
// A new empty folder that lives until the test program ends, when it is
// removed with all the test program's folders.
std::string FreshFolder(const std::string& name);
// A file's contents, or "" if it cannot be read.
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
// The names in a folder, sorted, one a line, with what each is: "NAME file:
// CONTENTS", "NAME link to TARGET", "NAME folder", "NAME pipe", "NAME device".
std::string FolderSnapshot(const std::string& dir);
// Quotes a string for the shell.
std::string Quote(const std::string& s);

// The player built beside the tests, with the module beside it.
inline std::string PlayerCommand() {
    return Quote(RAVELMOOR_PLAYER) + " --module " + Quote(RAVELMOOR_MODULE_PATH);
}

// An X server of our own (Xvfb, 1024 × 768 at 24 bits) for the tests that
// open real windows, stopped when it goes. `name` is its display (":N"),
// empty when it did not start; `log` says why.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& dir);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    std::string name, log;

private:
    pid_t pid_ = 0;
};

struct Pixel {
    int r, g, b, a;
};
Pixel At(const RgbaImage& image, int x, int y);
// Channels of the colour 0xRRGGBB within `tolerance` of the pixel.
bool Near(const Pixel& p, std::uint32_t rgb, int tolerance);
// A picture as 0xRRGGBB words, row by row, and how many of its pixels are
// not opaque.
std::vector<std::uint32_t> RgbWords(const RgbaImage& image);
std::size_t SeeThrough(const RgbaImage& image);
// How many words differ (the longer one's size when the sizes differ).
std::size_t Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
