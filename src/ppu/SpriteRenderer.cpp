// The sprites of one priority class on one visible line. Every covering sprite is
// drawn (no limit of eight); lower-numbered sprites are drawn last and win.
#include <bit>

#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "ppu/Simd.h"

namespace parvex {

namespace {
constexpr uint8_t behindBackground = 0x20;
constexpr uint8_t flipHorizontal = 0x40;
constexpr uint8_t flipVertical = 0x80;
constexpr uint16_t spritePalettes = 0x3F10;
constexpr int leftColumnWidth = 8;
constexpr int lastHitColumn = 254;  // a hit is never seen in column 255
constexpr int spriteCount = 64;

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
        const uint8_t lo = cartridge.readChr(pattern);
        const uint8_t hi = cartridge.readChr(uint16_t(pattern + 8));
        const unsigned paletteBits = (attributes & 3u) * 4u;
        const bool mirrored = (attributes & flipHorizontal) != 0;
        const int left = entry[3];

        for (unsigned k = 0; k < 8; ++k) {
            const unsigned bit = mirrored ? k : 7u - k;
            const unsigned value = ((hi >> bit) & 1u) * 2u + ((lo >> bit) & 1u);
            if (value == 0) continue;
            const int x = left + int(k);
            if (x >= width) break;
            const uint16_t colour = colourTable[vram[spritePalettes + paletteBits + value] & 0x3F];
            const uint16_t behind = background[x];
            if (front || behind == 0) out[x] = colour;
            if (n == 0 && x <= lastHitColumn && (x >= leftColumnWidth || leftColumnShown) && !backgroundHidden &&
                behind != 0)
                sprite0Hit = true;
        }
    }
}

}  // namespace parvex
