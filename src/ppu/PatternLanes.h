#pragma once
// Pattern rows as vector lanes, for the renderers' SSE2 paths.
#include <array>
#include <cstdint>

#include "ppu/Simd.h"

namespace parvex {

#if PARVEX_SSE2
// Eight pattern bits, leftmost pixel in the top bit, as eight 16-bit lanes holding
// $FFFF where the bit is set, leftmost pixel in the lowest lane.
inline constexpr auto byteLanes = [] {
    std::array<std::array<uint16_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned pixel = 0; pixel < 8; ++pixel)
            table[byte][pixel] = ((byte >> (7 - pixel)) & 1u) ? 0xFFFF : 0;
    return table;
}();

inline __m128i patternLanes(uint8_t bits) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(byteLanes[bits].data()));
}
#endif

}  // namespace parvex
