// No fonts built in: the core reads the player's font files.
#include "libretro/core_fonts.h"

std::vector<std::uint8_t> BuiltInFont(bool) {
    return {};
}
