// One visible line of the background, in two passes: the scrolled-in nametable from
// the horizontal scroll position to its right edge, then its horizontal neighbour
// for the columns left over on the right.
#include <array>
#include <bit>
#include <cstring>

#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "ppu/Simd.h"

namespace parvex {

namespace {

struct Neighbours {
    uint16_t base;
    uint16_t vertical;
    uint16_t horizontal;
    uint16_t diagonal;
};

constexpr Neighbours neighbourTable[4] = {
    {0x2000, 0x2800, 0x2400, 0x2C00},
    {0x2400, 0x2C00, 0x2000, 0x2800},
    {0x2800, 0x2000, 0x2C00, 0x2400},
    {0x2C00, 0x2400, 0x2800, 0x2000},
};

// Any other base (0 before the first accepted $2000 write) is its own neighbour.
constexpr Neighbours neighboursOf(uint16_t base) {
    for (const Neighbours& row : neighbourTable)
        if (row.base == base) return row;
    return {base, base, base, base};
}

#if PARVEX_SSE2
// Eight pattern bits, leftmost pixel in the top bit, as eight 16-bit lanes holding
// $FFFF where the bit is set, leftmost pixel in the lowest lane.
constexpr auto byteLanes = [] {
    std::array<std::array<uint16_t, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned pixel = 0; pixel < 8; ++pixel)
            table[byte][pixel] = ((byte >> (7 - pixel)) & 1u) ? 0xFFFF : 0;
    return table;
}();

// The three opaque colours of one palette, each in all eight lanes.
struct PaletteLanes {
    __m128i colour[3];
};

// One whole tile row: each pixel takes its palette colour, or keeps the layer's
// pixel where the pattern value is 0 (transparent).
inline void drawEightPixels(uint16_t* pixels, uint8_t lo, uint8_t hi, const PaletteLanes& palette) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(byteLanes[lo].data()));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(byteLanes[hi].data()));
    const __m128i value1 = _mm_andnot_si128(high, low);
    const __m128i value2 = _mm_andnot_si128(low, high);
    const __m128i value3 = _mm_and_si128(low, high);
    const __m128i colours = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(value1, palette.colour[0]), _mm_and_si128(value2, palette.colour[1])),
        _mm_and_si128(value3, palette.colour[2]));
    __m128i* const at = reinterpret_cast<__m128i*>(pixels);
    const __m128i layer = _mm_loadu_si128(at);
    _mm_storeu_si128(at, _mm_or_si128(colours, _mm_andnot_si128(_mm_or_si128(low, high), layer)));
}
#else
// Four pattern bits, leftmost pixel in the top bit, as four 16-bit lanes holding 0
// or 1, leftmost pixel in the lowest lane (the first pixel in memory).
constexpr auto nibbleLanes = [] {
    std::array<uint64_t, 16> table{};
    for (unsigned nibble = 0; nibble < 16; ++nibble)
        for (unsigned pixel = 0; pixel < 4; ++pixel)
            table[nibble] |= uint64_t((nibble >> (3 - pixel)) & 1u) << (16 * pixel);
    return table;
}();
static_assert(std::endian::native == std::endian::little, "lanes are laid out as pixels in memory");

// Four pixels of one tile row at once: each lane takes its palette colour, or keeps
// the layer's pixel where the pattern value is 0 (transparent).
inline void drawFourPixels(uint16_t* pixels, unsigned lo, unsigned hi, const uint16_t* palette) {
    const uint64_t low = nibbleLanes[lo];
    const uint64_t high = nibbleLanes[hi];
    const uint64_t colours = (low & ~high) * palette[1] + (high & ~low) * palette[2] + (low & high) * palette[3];
    const uint64_t opaque = (low | high) * 0xFFFFu;
    uint64_t layer;
    std::memcpy(&layer, pixels, sizeof layer);
    layer = colours | (layer & ~opaque);
    std::memcpy(pixels, &layer, sizeof layer);
}
#endif

constexpr unsigned visibleRows = 240;
constexpr uint16_t attributeTable = 0x3C0;
constexpr uint16_t backgroundPalettes = 0x3F00;

}  // namespace

void PPU::renderBackgroundLine() {
    const unsigned line = scanline;
    if (line >= unsigned(height)) return;

    uint16_t colours[16];
    for (unsigned v = 0; v < 16; ++v) colours[v] = colourTable[vram[backgroundPalettes + v] & 0x3F];

    const Neighbours around = neighboursOf(nametableBase);
    const unsigned y0 = unsigned(scrollY) + line;
    const bool wrapped = y0 >= visibleRows;
    const unsigned y = wrapped ? y0 - visibleRows : y0;
    uint16_t* out = &backgroundLayer[std::size_t(line) * width];

    const uint16_t first = resolveNametable(wrapped ? around.vertical : around.base);
    drawBackgroundTiles(first, y, scrollX / 8u, 31, scrollX % 8u, -int(scrollX), colours, out);

    // With no horizontal scroll every pixel of the second pass falls past column 255.
    if (scrollX == 0) return;
    const uint16_t second = resolveNametable(wrapped ? around.diagonal : around.horizontal);
    drawBackgroundTiles(second, y, 0, scrollX / 8u, 0, width - int(scrollX), colours, out);
}

void PPU::drawBackgroundTiles(uint16_t base, unsigned y, unsigned firstColumn, unsigned lastColumn,
                              unsigned firstPixel, int shift, const uint16_t* colours, uint16_t* out) {
    // Locals, so that the layer stores cannot make the compiler reload them.
    uint8_t* const* const pages = emulator.cartridge->ppuPages;
    const uint16_t patternBase = backgroundPatternBase;
    const unsigned row = y / 8u;
    const unsigned fineY = y % 8u;
    const uint8_t* const tiles = &vram[base + row * 32u];
    const uint8_t* const attributes = &vram[base + attributeTable + (row / 4u) * 8u];
    const unsigned verticalHalf = (row % 4u) / 2u;
#if PARVEX_SSE2
    PaletteLanes lanes[4];
    for (unsigned p = 0; p < 4; ++p)
        for (unsigned v = 1; v < 4; ++v) lanes[p].colour[v - 1] = _mm_set1_epi16(int16_t(colours[p * 4u + v]));
#endif

    for (unsigned column = firstColumn; column <= lastColumn; ++column) {
        // A tile's 16 bytes never straddle two 1 KB character pages.
        const uint16_t pattern = uint16_t(tiles[column] * 16u + patternBase);
        const uint8_t* const planes = pages[(pattern >> 10) & 7] + (pattern & 0x3FF) + fineY;
        const uint8_t lo = planes[0];
        const uint8_t hi = planes[8];
        if ((lo | hi) == 0) continue;  // a fully transparent tile row
        const unsigned quadrant = verticalHalf * 2u + (column % 4u) / 2u;
        const unsigned paletteNumber = (attributes[column / 4u] >> (2u * quadrant)) & 3u;
        const uint16_t* const palette = colours + paletteNumber * 4u;
        const int left = int(column * 8u) + shift;
        // Pixels at column 256 or more (only in the second pass) are dropped.
        const unsigned end = left + 8 > width ? unsigned(width - left) : 8u;
        const unsigned first = column == firstColumn ? firstPixel : 0u;
        uint16_t* const pixels = out + left;
        if (first == 0 && end == 8) {
#if PARVEX_SSE2
            drawEightPixels(pixels, lo, hi, lanes[paletteNumber]);
#else
            drawFourPixels(pixels, lo >> 4, hi >> 4, palette);
            drawFourPixels(pixels + 4, lo & 15u, hi & 15u, palette);
#endif
            continue;
        }
        for (unsigned k = first; k < end; ++k) {
            const unsigned bit = 7u - k;
            const unsigned value = ((hi >> bit) & 1u) * 2u + ((lo >> bit) & 1u);
            if (value != 0) pixels[k] = palette[value];
        }
    }
}

}  // namespace parvex
