// Helpers of the player tests: running programs, temporary folders, tools
// that may be missing, and reading pictures back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

struct Pixel {
    int r, g, b, a;
};
Pixel At(const RgbaImage& image, int x, int y);
// Channels of the colour 0xRRGGBB within `tolerance` of the pixel.
bool Near(const Pixel& p, std::uint32_t rgb, int tolerance);
