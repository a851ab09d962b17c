// Small helpers for the player's text files (key maps, string tables,
// replays): the one bounded reader every text file goes through, trimming,
// ASCII lower case, and walking "key = value" lines with # comments (those
// three in setting_lines.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "media/setting_lines.h"

// The most a text file the player takes may hold: a strings or keys file
// (and any later settings file), and a replay, which holds a line for every
// frame a window played.
constexpr std::size_t kMostTextFileBytes = std::size_t{4} << 20;
constexpr std::size_t kMostReplayFileBytes = std::size_t{64} << 20;

// The whole of a regular file of at most `most` bytes in `out`. False with
// the reason in `error` ("it is a folder, not a regular file", "it is larger
// than 4 MB, ...", "No such file or directory"): a folder, a pipe or a device is refused before it is read,
// and a file is never read past its bound, however it grows.
bool ReadTextFile(const std::string& path, std::size_t most, std::string& out, std::string& error);
// Whether `path` names a regular file (through any links); false with the
// reason as above.
bool IsRegularFile(const std::string& path, std::string& error);
// What a file that is not a regular one is: "a folder", "a pipe", "a
// socket", "a device", from its stat mode.
const char* KindOf(mode_t mode);
// ReadTextFile with the bound for text files, for callers that need no reason.
bool ReadWholeFile(const std::string& path, std::string& out);
// "4 MB" for a bound in whole megabytes.
std::string Megabytes(std::size_t bytes);
