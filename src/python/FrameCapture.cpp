#include "python/FrameCapture.h"

#include <algorithm>
#include <iterator>

// Builds with PARVEX_SSE2=OFF take the plain path here too, so that both are checked
// against the runner's frame hashes.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(PARVEX_NO_SSE2)
#define PARVEX_CAPTURE_SSSE3 1
#include <immintrin.h>
#else
#define PARVEX_CAPTURE_SSSE3 0
#endif

namespace parvex {

namespace {

constexpr int32_t doubledWidth = 2 * FrameCapture::width;
constexpr int32_t doubledHeight = 2 * FrameCapture::height;
constexpr uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

inline uint64_t hashByte(uint64_t hash, uint8_t byte) { return (hash ^ byte) * fnvPrime; }

// The top-left pixel of every 2x2 block, 0x00RRGGBB to R, G, B bytes.
void takeEvenPixels(const uint32_t* pixels, uint8_t* out) {
    for (int y = 0; y < FrameCapture::height; ++y) {
        const uint32_t* row = pixels + std::size_t(2 * y) * doubledWidth;
        for (int x = 0; x < FrameCapture::width; ++x, out += FrameCapture::channels) {
            const uint32_t pixel = row[2 * x];
            out[0] = uint8_t(pixel >> 16);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel);
        }
    }
}

#if PARVEX_CAPTURE_SSSE3
// Read while the module loads, possibly before the compiler's own start-up check has run.
const bool hasSsse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);

// The same with byte shuffles, four pixels from eight per step: each 16-byte store
// runs four bytes past its twelve, which the next store (or the buffer's tail) takes.
__attribute__((target("ssse3"))) void takeEvenPixelsSsse3(const uint32_t* pixels, uint8_t* out) {
    const __m128i firstTwo = _mm_setr_epi8(2, 1, 0, 10, 9, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i nextTwo = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 1, 0, 10, 9, 8, -1, -1, -1, -1);
    for (int y = 0; y < FrameCapture::height; ++y) {
        const __m128i* row = reinterpret_cast<const __m128i*>(pixels + std::size_t(2 * y) * doubledWidth);
        for (int x = 0; x < FrameCapture::width; x += 4, row += 2, out += 12) {
            const __m128i left = _mm_shuffle_epi8(_mm_loadu_si128(row), firstTwo);
            const __m128i right = _mm_shuffle_epi8(_mm_loadu_si128(row + 1), nextTwo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(left, right));
        }
    }
}

const bool hasAvx2 = __builtin_cpu_supports("avx2") != 0;

// Eight pixels from sixteen per step: the even pixels gathered into one register, each
// half packed to twelve bytes and stored as sixteen, the next store taking the extra four.
__attribute__((target("avx2"))) void takeEvenPixelsAvx2(const uint32_t* pixels, uint8_t* out) {
    const __m256i evens = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m256i pack = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                                          2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    for (int y = 0; y < FrameCapture::height; ++y) {
        const __m256i* row = reinterpret_cast<const __m256i*>(pixels + std::size_t(2 * y) * doubledWidth);
        for (int x = 0; x < FrameCapture::width; x += 8, row += 2, out += 24) {
            const __m256i first = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(row), evens);
            const __m256i second = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(row + 1), evens);
            const __m256i packed = _mm256_shuffle_epi8(_mm256_blend_epi32(first, second, 0xF0), pack);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(packed, 1));
        }
    }
}
#endif

}  // namespace

void FrameCapture::blit(const BitmapInfo& info, const uint32_t* pixels) {
    ++blits;
    const int32_t rows = info.height < 0 ? -info.height : info.height;
    // Only the machine's own doubled picture is ever blitted here.
    if (info.width != doubledWidth || rows != doubledHeight) return;
#if PARVEX_CAPTURE_SSSE3
    if (hasAvx2) {
        takeEvenPixelsAvx2(pixels, rgb);
        return;
    }
    if (hasSsse3) {
        takeEvenPixelsSsse3(pixels, rgb);
        return;
    }
#endif
    takeEvenPixels(pixels, rgb);
}

void FrameCapture::clear() { std::fill(std::begin(rgb), std::end(rgb), uint8_t(0)); }

uint64_t FrameCapture::doubledPictureHash() const {
    uint64_t hash = fnvOffset;
    for (int y = 0; y < doubledHeight; ++y) {
        const uint8_t* row = rgb + std::size_t(y / 2) * width * channels;
        for (int x = 0; x < doubledWidth; ++x) {
            const uint8_t* pixel = row + std::size_t(x / 2) * channels;
            hash = hashByte(hash, pixel[2]);
            hash = hashByte(hash, pixel[1]);
            hash = hashByte(hash, pixel[0]);
            hash = hashByte(hash, 0);
        }
    }
    return hash;
}

}  // namespace parvex
