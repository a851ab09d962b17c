// The savestate's checksum on x86-64: where the processor has the carry-less
// multiply, four 16-byte lanes are folded 64 bytes a step (four 64-byte lanes
// 256 bytes a step where it multiplies four pairs at once), then into one
// lane, and the tables finish the last 16 bytes and what is left of the run.
// Folding keeps the checksum of what follows unchanged: the lanes stand for
// all the bytes they have taken in. Processors without it use the tables.
#include <immintrin.h>

#include <cstring>

#include "client/state_crc.h"

namespace {
// [SECTION] Four 16-byte lanes --------------------------------------------------------
using Lane = long long __attribute__((vector_size(16)));

// Folding a lane past `bits` multiplies its halves by x^(bits+32) and
// x^(bits-32), each mod the polynomial, bits reflected and shifted one place.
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

// From four lanes that stand for every byte before `p`.
__attribute__((target("pclmul"))) std::uint32_t FoldOn(Lane a, Lane b, Lane c, Lane d, const std::uint8_t* p,
                                                       std::size_t n) {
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

// At least 64 bytes.
__attribute__((target("pclmul"))) std::uint32_t FoldedUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    const Lane first = Load(p) ^ Lane { static_cast<long long>(crc), 0 };
    return FoldOn(first, Load(p + 16), Load(p + 32), Load(p + 48), p + 64, n - 64);
}

// [SECTION] Four 64-byte lanes ---------------------------------------------------------
constexpr std::size_t kWideStep = 256;

__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i FoldWide(__m512i lane, __m512i by, __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(lane, by, 0x00), _mm512_clmulepi64_epi128(lane, by, 0x11),
                                     next, 0x96); // three-way xor
}

// At least kWideStep bytes. The four wide lanes fold into one, which is four
// 16-byte lanes in a row.
__attribute__((target("avx512f,vpclmulqdq"))) std::uint32_t WideFoldedUpdate(std::uint32_t crc, const std::uint8_t* p,
                                                                             std::size_t n) {
    const __m512i past256Bytes = _mm512_broadcast_i32x4(_mm_set_epi64x(0x01322d1430, 0x011542778a));
    const __m512i past64Bytes = _mm512_broadcast_i32x4(_mm_set_epi64x(0x01c6e41596, 0x0154442bd4));
    const __m512i start = _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc)));
    __m512i a = _mm512_xor_si512(_mm512_loadu_si512(p), start);
    __m512i b = _mm512_loadu_si512(p + 64);
    __m512i c = _mm512_loadu_si512(p + 128);
    __m512i d = _mm512_loadu_si512(p + 192);
    p += kWideStep;
    n -= kWideStep;
    for (; n >= kWideStep; n -= kWideStep, p += kWideStep) {
        a = FoldWide(a, past256Bytes, _mm512_loadu_si512(p));
        b = FoldWide(b, past256Bytes, _mm512_loadu_si512(p + 64));
        c = FoldWide(c, past256Bytes, _mm512_loadu_si512(p + 128));
        d = FoldWide(d, past256Bytes, _mm512_loadu_si512(p + 192));
    }
    a = FoldWide(a, past64Bytes, b);
    a = FoldWide(a, past64Bytes, c);
    a = FoldWide(a, past64Bytes, d);
    std::uint8_t lanes[64];
    _mm512_storeu_si512(lanes, a);
    return FoldOn(Load(lanes), Load(lanes + 16), Load(lanes + 32), Load(lanes + 48), p, n);
}

// [SECTION] The choice -------------------------------------------------------------------
enum class Folding { None, Lanes, WideLanes };

// Asked once, on first use, which may come before the module's own start-up.
Folding FoldingHere() {
    static const Folding folding = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq")) {
            return Folding::WideLanes;
        }
        return __builtin_cpu_supports("pclmul") ? Folding::Lanes : Folding::None;
    }();
    return folding;
}
} // namespace

namespace state {
std::uint32_t StateCrcUpdate(std::uint32_t crc, const std::uint8_t* p, std::size_t n) {
    const Folding folding = FoldingHere();
    if (n >= kWideStep && folding == Folding::WideLanes) {
        return WideFoldedUpdate(crc, p, n);
    }
    if (n >= 64 && folding != Folding::None) {
        return FoldedUpdate(crc, p, n);
    }
    return CrcTableUpdate(crc, p, n);
}

bool StateCrcFolds() {
    return FoldingHere() != Folding::None;
}
} // namespace state
