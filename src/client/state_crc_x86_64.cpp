// The savestate's checksum on x86-64: where the processor has the carry-less
// multiply, four 16-byte lanes are folded 64 bytes a step, then into one
// lane, and the tables finish the last 16 bytes and what is left of the run.
// Folding keeps the checksum of what follows unchanged: the lane stands for
// all the bytes it has taken in. Processors without it use the tables.
#include <cstring>

#include "client/state_crc.h"

namespace {
using Lane = long long __attribute__((vector_size(16)));

// x^(512+64) and x^512, x^(128+64) and x^128, each mod the polynomial, bits
// reflected and shifted one place, as the folding multiplies by them.
constexpr Lane kPast64Bytes = {0x0154442bd4, 0x01c6e41596};
constexpr Lane kPast16Bytes = {0x01751997d0, 0x00ccaa009e};

__attribute__((target("pclmul"))) inline Lane Fold(Lane lane, Lane by, Lane next) {
    return __builtin_ia32_pclmulqdq128(lane, by, 0x00) ^ __builtin_ia32_pclmulqdq128(lane, by, 0x11) ^ next;
}

__attribute__((target("pclmul"))) inline Lane Load(const std::uint8_t* p) {
    Lane v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// At least 64 bytes.
__attribute__((target("pclmul"))) std::uint32_t FoldedUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    Lane a = Load(p) ^ Lane { static_cast<long long>(crc), 0 };
    Lane b = Load(p + 16);
    Lane c = Load(p + 32);
    Lane d = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; n -= 64, p += 64) {
        a = Fold(a, kPast64Bytes, Load(p));
        b = Fold(b, kPast64Bytes, Load(p + 16));
        c = Fold(c, kPast64Bytes, Load(p + 32));
        d = Fold(d, kPast64Bytes, Load(p + 48));
    }
    a = Fold(a, kPast16Bytes, b);
    a = Fold(a, kPast16Bytes, c);
    a = Fold(a, kPast16Bytes, d);
    for (; n >= 16; n -= 16, p += 16) {
        a = Fold(a, kPast16Bytes, Load(p));
    }
    std::uint8_t lane[16];
    std::memcpy(lane, &a, sizeof lane);
    return state::CrcTableUpdate(state::CrcTableUpdate(0, lane, sizeof lane), p, n);
}

// Asked once, on first use, which may come before the module's own start-up.
bool Folds() {
    static const bool folds = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") != 0;
    }();
    return folds;
}
} // namespace

namespace state {
std::uint32_t StateCrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    return n >= 64 && Folds() ? FoldedUpdate(crc, p, n) : CrcTableUpdate(crc, p, n);
}

bool StateCrcFolds() {
    return Folds();
}
} // namespace state
