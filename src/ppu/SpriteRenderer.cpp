// The sprites of one priority class on one visible line. Every covering sprite is
// drawn (no limit of eight); lower-numbered sprites are drawn last and win.
#include <array>
#include <bit>

#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "ppu/PatternLanes.h"
#include "ppu/Simd.h"

namespace parvex {

namespace {
// The bits of a sprite's attribute byte that decide how it is drawn; bits 1-0 are its
// palette.
enum SpriteAttribute : uint8_t { behindBackground = 0x20, flipHorizontal = 0x40, flipVertical = 0x80 };
constexpr uint16_t spritePalettes = 0x3F10;
constexpr int leftColumnWidth = 8;
constexpr int lastHitColumn = 254;  // a hit is never seen in column 255
constexpr int spriteCount = 64;

// Each byte with its bit order reversed: a horizontally flipped pattern row.
constexpr auto mirroredBits = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            if (byte & (1u << bit)) table[byte] |= uint8_t(0x80u >> bit);
    return table;
}();

// Bit n is set when sprite n covers `line`: the line lies at or below the sprite's
// top (its Y byte + 1, modulo 256) and above its bottom, in one unsigned comparison.
uint64_t spritesCovering(const uint8_t* entries, unsigned line, unsigned h) {
    uint64_t covering = 0;
#if PARVEX_SSE2
    // Four entries per step, one in each 32-bit lane; the unsigned comparison is a
    // signed one with both sides' top bits flipped.
    const __m128i yBytes = _mm_set1_epi32(0xFF);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i lines = _mm_set1_epi32(int32_t(line));
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i height = _mm_xor_si128(_mm_set1_epi32(int32_t(h)), flip);
    for (int n = 0; n < spriteCount; n += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 4 * n));
        const __m128i top = _mm_and_si128(_mm_add_epi32(_mm_and_si128(four, yBytes), one), yBytes);
        const __m128i row = _mm_xor_si128(_mm_sub_epi32(lines, top), flip);
        const int inside = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(row, height)));
        covering |= uint64_t(inside) << n;
    }
#else
    for (int n = 0; n < spriteCount; ++n) {
        const unsigned top = (entries[4 * n] + 1u) & 0xFFu;
        if (line - top < h) covering |= uint64_t(1) << n;
    }
#endif
    return covering;
}
}  // namespace

void PPU::renderSpriteLine(bool front) {
    const unsigned line = scanline;
    if (line >= unsigned(height)) return;
    const Cartridge& cartridge = *emulator.cartridge;
    const unsigned h = spriteHeight;
    const uint8_t wantedPriority = front ? 0 : behindBackground;
    const bool leftColumnShown = !backgroundLeftHidden && !spritesLeftHidden;
    const std::size_t lineStart = std::size_t(line) * width;
    const uint16_t* background = &backgroundLayer[lineStart];
    uint16_t* out = &spriteLayer[lineStart];

    const uint8_t* const entries = oam.data();
    // Highest number first.
    for (uint64_t covering = spritesCovering(entries, line, h); covering != 0;) {
        const int n = std::countl_zero(covering) ^ 63;
        covering ^= uint64_t(1) << n;
        const uint8_t* entry = entries + std::size_t(n) * 4;
        unsigned r = line - ((entry[0] + 1u) & 0xFFu);
        const uint8_t attributes = entry[2];
        if ((attributes & behindBackground) != wantedPriority) continue;
        ++spritesOnLine;

        if (attributes & flipVertical) r = h - 1 - r;
        const unsigned tile = entry[1];
        uint16_t pattern;
        if (h == 16) {
            // Tall sprites pick their table from tile bit 0, and a flip swaps the halves.
            const unsigned table = (tile & 1u) ? 0x1000u : 0u;
            const unsigned upper = tile & 0xFEu;
            pattern = r < 8 ? uint16_t(table + upper * 16u + r) : uint16_t(table + (upper + 1u) * 16u + (r - 8u));
        } else {
            pattern = uint16_t(tile * 16u + spritePatternBase + r);
        }
        uint8_t lo = cartridge.readChr(pattern);
        uint8_t hi = cartridge.readChr(uint16_t(pattern + 8));
        if (attributes & flipHorizontal) {
            lo = mirroredBits[lo];
            hi = mirroredBits[hi];
        }
        // Pixel k of the sprite is bit 7 - k; pixels at column 256 or more are dropped.
        const int left = entry[3];
        unsigned opaque = unsigned(lo | hi);
        if (left > width - 8) opaque &= 0xFFu << (left + 8 - width);
        if (opaque == 0) continue;
        const uint8_t* const palette = &vram[spritePalettes + (attributes & 3u) * 4u];
        const uint16_t colours[4] = {0, colourTable[palette[1] & 0x3F], colourTable[palette[2] & 0x3F],
                                     colourTable[palette[3] & 0x3F]};
#if PARVEX_SSE2
        // Sprite 0 and a sprite cut by column 256 take the pixel loop below.
        if (n != 0 && left <= width - 8) {
            const __m128i low = patternLanes(lo);
            const __m128i high = patternLanes(hi);
            __m128i shown = _mm_or_si128(low, high);
            if (!front) {
                const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + left));
                shown = _mm_and_si128(shown, _mm_cmpeq_epi16(behind, _mm_setzero_si128()));
            }
            const __m128i colour = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_andnot_si128(high, low), _mm_set1_epi16(int16_t(colours[1]))),
                             _mm_and_si128(_mm_andnot_si128(low, high), _mm_set1_epi16(int16_t(colours[2])))),
                _mm_and_si128(_mm_and_si128(low, high), _mm_set1_epi16(int16_t(colours[3]))));
            __m128i* const at = reinterpret_cast<__m128i*>(out + left);
            const __m128i layer = _mm_loadu_si128(at);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(shown, colour), _mm_andnot_si128(shown, layer)));
            continue;
        }
#endif
        const bool hitPossible = n == 0 && !backgroundHidden;

        do {
            const unsigned bit = unsigned(std::bit_width(opaque)) - 1u;
            opaque ^= 1u << bit;
            const unsigned value = ((hi >> bit) & 1u) * 2u + ((lo >> bit) & 1u);
            const int x = left + int(7u - bit);
            const uint16_t behind = background[x];
            if (front || behind == 0) out[x] = colours[value];
            if (hitPossible && x <= lastHitColumn && (x >= leftColumnWidth || leftColumnShown) && behind != 0)
                sprite0Hit = true;
        } while (opaque != 0);
    }
}

}  // namespace parvex
