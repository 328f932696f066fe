#include "python/FrameCapture.h"

#include <algorithm>
#include <array>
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

// Sixty-four pixels a step: byte permutes across two registers make the three 64-byte
// stores from the four loads, nothing stored twice.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void takeRgbVbmi(const uint32_t* frame, uint8_t* out) {
    // Byte k of store j is byte 2 - k % 3 (red is the high byte) of pixel (64j + k) / 3,
    // numbered from the first byte of load j: 64 and up are in load j + 1.
    alignas(64) static constexpr auto picks = [] {
        std::array<std::array<uint8_t, 64>, 3> table{};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 64; ++k) {
                const int byte = 64 * j + k;
                table[std::size_t(j)][std::size_t(k)] = uint8_t(4 * (byte / 3) + 2 - byte % 3 - 64 * j);
            }
        return table;
    }();
    const __m512i first = _mm512_load_si512(picks[0].data());
    const __m512i second = _mm512_load_si512(picks[1].data());
    const __m512i third = _mm512_load_si512(picks[2].data());
    static_assert(pixels % 64 == 0);
    for (std::size_t i = 0; i < pixels; i += 64, out += 192) {
        const __m512i a = _mm512_loadu_si512(frame + i);
        const __m512i b = _mm512_loadu_si512(frame + i + 16);
        const __m512i c = _mm512_loadu_si512(frame + i + 32);
        const __m512i d = _mm512_loadu_si512(frame + i + 48);
        _mm512_storeu_si512(out, _mm512_permutex2var_epi8(a, first, b));
        _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi8(b, second, c));
        _mm512_storeu_si512(out + 128, _mm512_permutex2var_epi8(c, third, d));
    }
}
#endif

using Path = FrameCapture::Path;

const Path fastest = FrameCapture::has(Path::Vbmi)   ? Path::Vbmi
                     : FrameCapture::has(Path::Avx2) ? Path::Avx2
                     : FrameCapture::has(Path::Ssse3) ? Path::Ssse3
                                                      : Path::Plain;

}  // namespace

bool FrameCapture::has(Path path) {
#if PARVEX_CAPTURE_VECTOR
    // Asked while the module loads, possibly before the compiler's own start-up check has run.
    __builtin_cpu_init();
    switch (path) {
    case Path::Plain: return true;
    case Path::Ssse3: return __builtin_cpu_supports("ssse3");
    case Path::Avx2: return __builtin_cpu_supports("avx2");
    case Path::Vbmi:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }
    return false;
#else
    return path == Path::Plain;
#endif
}

void FrameCapture::convert(Path path, const uint32_t* frame, uint8_t* out) {
    switch (path) {
#if PARVEX_CAPTURE_VECTOR
    case Path::Ssse3: return takeRgbSsse3(frame, out);
    case Path::Avx2: return takeRgbAvx2(frame, out);
    case Path::Vbmi: return takeRgbVbmi(frame, out);
#endif
    default: return takeRgb(frame, out);
    }
}

void FrameCapture::refresh() {
    if (pending == nullptr) return;
    convert(fastest, pending, rgb);
    pending = nullptr;
}

void FrameCapture::clear() {
    std::fill(std::begin(rgb), std::end(rgb), uint8_t(0));
    pending = nullptr;
}

}  // namespace parvex
