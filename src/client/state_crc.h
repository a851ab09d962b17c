// The savestate's checksum: CRC-32 with the zip polynomial (reflected
// 0xEDB88320), kept as the running register (no inversion at either end).
// Every build has the table form; where the processor multiplies without
// carries, StateCrcUpdate folds the state with that and gives the same
// register for the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace state {
// The register after `n` bytes from `p`, by tables alone.
std::uint32_t CrcTableUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n);
// The same register by the fastest means this processor has.
std::uint32_t StateCrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n);
// Whether StateCrcUpdate uses the carry-less multiply on this processor.
bool StateCrcFolds();
} // namespace state
