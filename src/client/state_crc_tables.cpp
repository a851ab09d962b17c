// The savestate's checksum by tables: sixteen lookups for every sixteen
// bytes, and a long run in three thirds at once, joined by the map of the
// bytes that follow each.
//
// [SECTION] Tables
// [SECTION] Thirds
#include <cstring>

#include "client/state_crc.h"

namespace {
// [SECTION] Tables ---------------------------------------------------------------------
// The lookups of a step do not wait on one another, only the next step waits
// on all of them.
constexpr int kSlices = 16;

struct CrcTables {
    std::uint32_t t[kSlices][256];
};

constexpr CrcTables MakeCrcTables() {
    CrcTables c{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t v = i;
        for (int k = 0; k < 8; ++k) {
            v = (v & 1u) != 0 ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        }
        c.t[0][i] = v;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int k = 1; k < kSlices; ++k) {
            c.t[k][i] = (c.t[k - 1][i] >> 8) ^ c.t[0][c.t[k - 1][i] & 0xFFu];
        }
    }
    return c;
}

constexpr CrcTables kCrc = MakeCrcTables();

std::uint32_t GetWord(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

// The four table entries of a word whose bytes are `slice` to `slice` - 3
// bytes from the end of a step.
[[gnu::always_inline]] inline std::uint32_t CrcWord(std::uint32_t v, int slice) {
    return kCrc.t[slice][v & 0xFFu] ^ kCrc.t[slice - 1][(v >> 8) & 0xFFu] ^ kCrc.t[slice - 2][(v >> 16) & 0xFFu] ^
           kCrc.t[slice - 3][v >> 24];
}

[[gnu::always_inline]] inline std::uint32_t CrcStep(std::uint32_t crc, const std::uint8_t* p) {
    return CrcWord(crc ^ GetWord(p), 15) ^ CrcWord(GetWord(p + 4), 11) ^ CrcWord(GetWord(p + 8), 7) ^
           CrcWord(GetWord(p + 12), 3);
}

std::uint32_t CrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    for (; n >= kSlices; n -= kSlices, p += kSlices) {
        crc = CrcStep(crc, p);
    }
    for (; n > 0; --n, ++p) {
        crc = (crc >> 8) ^ kCrc.t[0][(crc ^ *p) & 0xFFu];
    }
    return crc;
}

// [SECTION] Thirds ---------------------------------------------------------------------
// What `bytes` zero bytes do to a checksum register: a map that is linear in
// the register's bits, so a table per register byte holds it. Built the first
// time a length is asked for, which in play is only ever the length of a state.
class CrcShift {
public:
    std::uint32_t Apply(std::uint32_t crc, std::size_t bytes) {
        if (bytes != bytes_) {
            Build(bytes);
        }
        return t_[0][crc & 0xFFu] ^ t_[1][(crc >> 8) & 0xFFu] ^ t_[2][(crc >> 16) & 0xFFu] ^ t_[3][crc >> 24];
    }

private:
    void Build(std::size_t bytes) {
        std::uint32_t basis[32];
        for (int bit = 0; bit < 32; ++bit) {
            std::uint32_t crc = 1u << bit;
            for (std::size_t i = 0; i < bytes; ++i) {
                crc = (crc >> 8) ^ kCrc.t[0][crc & 0xFFu];
            }
            basis[bit] = crc;
        }
        for (int k = 0; k < 4; ++k) {
            for (std::uint32_t v = 0; v < 256; ++v) {
                std::uint32_t shifted = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    shifted ^= (v >> bit & 1u) != 0 ? basis[8 * k + bit] : 0u;
                }
                t_[k][v] = shifted;
            }
        }
        bytes_ = bytes;
    }
    std::size_t bytes_ = 0;
    std::uint32_t t_[4][256] = {};
};

CrcShift g_shiftPastTwo; // past the second and third thirds
CrcShift g_shiftPastOne; // past the third

// A run long enough for a state's body goes in three thirds at once: each
// waits only on itself, so the three keep the processor's lookups busy. The
// second and third start from a clear register and are joined on after.
constexpr std::size_t kShortestInThirds = 1024;
} // namespace

namespace state {
std::uint32_t CrcTableUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    if (n < kShortestInThirds) {
        return CrcUpdate(crc, p, n);
    }
    const std::size_t third = n / 3 / kSlices * kSlices;
    const std::uint8_t* second = p + third;
    const std::uint8_t* last = p + 2 * third;
    std::uint32_t a = crc;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < third; i += kSlices) {
        a = CrcStep(a, p + i);
        b = CrcStep(b, second + i);
        c = CrcStep(c, last + i);
    }
    const std::size_t rest = n - 3 * third;
    c = CrcUpdate(c, last + third, rest);
    return g_shiftPastTwo.Apply(a, n - third) ^ g_shiftPastOne.Apply(b, n - 2 * third) ^ c;
}
} // namespace state
