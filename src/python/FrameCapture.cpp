#include "python/FrameCapture.h"

#include <algorithm>
#include <iterator>

// Builds with PARVEX_SSE2=OFF take the plain path here too, so that both are checked
// against the runner's frame hashes.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PARVEX_NO_SSE2)
#define PARVEX_CAPTURE_VECTOR 1
#include <immintrin.h>
#else
#define PARVEX_CAPTURE_VECTOR 0
#endif

namespace parvex {

namespace {

constexpr std::size_t pixels = std::size_t(FrameCapture::width) * FrameCapture::height;

// 0x00RRGGBB to R, G, B bytes.
void takeRgb(const uint32_t* frame, uint8_t* out) {
    for (std::size_t i = 0; i < pixels; ++i, out += FrameCapture::channels) {
        const uint32_t pixel = frame[i];
        out[0] = uint8_t(pixel >> 16);
        out[1] = uint8_t(pixel >> 8);
        out[2] = uint8_t(pixel);
    }
}

#if PARVEX_CAPTURE_VECTOR
// Read while the module loads, possibly before the compiler's own start-up check has run.
const bool hasSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);

// Four pixels' bytes to R, G, B in the first twelve bytes of a lane (the rest zero).
#define PARVEX_PACK_FOUR 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1

// The same with byte shuffles: each 16-byte store runs four bytes past its twelve,
// which the next store (or the buffer's padding) takes.
__attribute__((target("ssse3"))) void takeRgbSsse3(const uint32_t* frame, uint8_t* out) {
    const __m128i pack = _mm_setr_epi8(PARVEX_PACK_FOUR);
    for (std::size_t i = 0; i < pixels; i += 4, out += 12) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(four, pack));
    }
}

// Eight pixels a step: both lanes packed, their twelve-byte runs joined, a 32-byte
// store that runs eight bytes past its 24. Unrolled, as the loop's own counting is a
// third of a step's instructions (a frame's pixels are a multiple of 32).
__attribute__((target("avx2"))) void takeRgbAvx2(const uint32_t* frame, uint8_t* out) {
    const __m256i pack = _mm256_setr_epi8(PARVEX_PACK_FOUR, PARVEX_PACK_FOUR);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    static_assert(pixels % 32 == 0);
#pragma GCC unroll 4
    for (std::size_t i = 0; i < pixels; i += 8, out += 24) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + i));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eight, pack), join);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
    }
}
#undef PARVEX_PACK_FOUR
#endif

}  // namespace

void FrameCapture::refresh() {
    if (pending == nullptr) return;
#if PARVEX_CAPTURE_VECTOR
    if (hasAvx2)
        takeRgbAvx2(pending, rgb);
    else if (hasSsse3)
        takeRgbSsse3(pending, rgb);
    else
#endif
        takeRgb(pending, rgb);
    pending = nullptr;
}

void FrameCapture::clear() {
    std::fill(std::begin(rgb), std::end(rgb), uint8_t(0));
    pending = nullptr;
}

}  // namespace parvex
