// The savestate's checksum where the processor has no carry-less multiply
// this build uses: the tables.
#include "client/state_crc.h"

namespace state {
std::uint32_t StateCrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    return CrcTableUpdate(crc, p, n);
}

bool StateCrcFolds() {
    return false;
}
} // namespace state
