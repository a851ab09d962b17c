// No fonts built in: the core reads the player's font files.
#include "core/core_fonts.h"

std::vector<std::uint8_t> BuiltInFont(bool) {
    return {};
}
