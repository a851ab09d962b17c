// The fonts built into the core, where the build puts them in: the Windows
// cores carry the same fonts the Linux core reads from the system's files
// (cmake/EmbedFonts.cmake writes them out as a source), since a frontend's
// machine there has no font of ours to read. Elsewhere core_fonts_files.cpp
// has none, and the player's font files serve.
#pragma once

#include <cstdint>
#include <vector>

// The regular or bold font's file as bytes; empty when none is built in.
std::vector<std::uint8_t> BuiltInFont(bool bold);
