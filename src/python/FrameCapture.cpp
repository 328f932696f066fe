#include "python/FrameCapture.h"

#include <algorithm>
#include <iterator>

// Builds with PARVEX_SSE2=OFF take the plain path here too, so that both are checked
// against the runner's frame hashes.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PARVEX_NO_SSE2)
#define PARVEX_CAPTURE_SSSE3 1
#include <tmmintrin.h>
#else
#define PARVEX_CAPTURE_SSSE3 0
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

#if PARVEX_CAPTURE_SSSE3
// Read while the module loads, possibly before the compiler's own start-up check has run.
const bool hasSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);

// The same with byte shuffles, sixteen pixels per step into three full stores.
__attribute__((target("ssse3"))) void takeRgbSsse3(const uint32_t* frame, uint8_t* out) {
    // Four pixels to their twelve bytes at the front (the rest zero), then shifted
    // into place for the second, third and fourth group of each 48-byte run.
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m128i* in = reinterpret_cast<const __m128i*>(frame);
    __m128i* to = reinterpret_cast<__m128i*>(out);
    for (std::size_t i = 0; i < pixels; i += 16, in += 4, to += 3) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), pack);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pack);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pack);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pack);
        _mm_storeu_si128(to, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
}
#endif

}  // namespace

void FrameCapture::refresh() {
    if (pending == nullptr) return;
#if PARVEX_CAPTURE_SSSE3
    if (hasSsse3)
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
