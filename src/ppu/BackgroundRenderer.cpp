// One visible line of the background, in two passes: the scrolled-in nametable from
// the horizontal scroll position to its right edge, then its horizontal neighbour
// for the columns left over on the right.
#include <array>
#include <bit>
#include <cstring>

#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "ppu/PatternLanes.h"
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
// The three opaque colours of one palette, each in all eight lanes.
struct PaletteLanes {
    __m128i colour[3];
};

// One whole tile row: each pixel takes its palette colour, or keeps the layer's
// pixel where the pattern value is 0 (transparent).
inline void drawEightPixels(uint16_t* pixels, uint8_t lo, uint8_t hi, const PaletteLanes& palette) {
    const __m128i low = patternLanes(lo);
    const __m128i high = patternLanes(hi);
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
    if (emulator.cartridge->watchesPatternFetches) [[unlikely]]
        drawBackgroundLine<true>(line);
    else
        drawBackgroundLine<false>(line);
}

template <bool latched>
void PPU::drawBackgroundLine(unsigned line) {
    uint16_t colours[16];
    for (unsigned v = 0; v < 16; ++v) colours[v] = colourTable[vram[backgroundPalettes + v] & 0x3F];

    const Neighbours around = neighboursOf(nametableBase);
    const unsigned y0 = unsigned(scrollY) + line;
    const bool wrapped = y0 >= visibleRows;
    const unsigned y = wrapped ? y0 - visibleRows : y0;
    uint16_t* out = &backgroundLayer[std::size_t(line) * width];

    const uint16_t first = resolveNametable(wrapped ? around.vertical : around.base);
    drawBackgroundTiles<latched>(first, y, scrollX / 8u, 31, scrollX % 8u, -int(scrollX), colours, out);

    // With no horizontal scroll every pixel of the second pass falls past column 255.
    if (scrollX == 0) return;
    const uint16_t second = resolveNametable(wrapped ? around.diagonal : around.horizontal);
    drawBackgroundTiles<latched>(second, y, 0, scrollX / 8u, 0, width - int(scrollX), colours, out);
}

template <bool latched>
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

    const auto patternRow = [&](unsigned column) {
        // A tile's 16 bytes never straddle two 1 KB character pages.
        const uint16_t pattern = uint16_t(tiles[column] * 16u + patternBase);
        return pages[(pattern >> 10) & 7] + (pattern & 0x3FF) + fineY;
    };
    const auto paletteOf = [&](unsigned column) {
        const unsigned quadrant = verticalHalf * 2u + (column % 4u) / 2u;
        return (attributes[column / 4u] >> (2u * quadrant)) & 3u;
    };
    const auto leftOf = [&](unsigned column) { return int(column * 8u) + shift; };
    // The tile row's second plane has been fetched: a latching mapper may switch banks.
    const auto fetched = [&](unsigned column) {
        if constexpr (latched)
            emulator.cartridge->mapper->patternFetched(uint16_t(tiles[column] * 16u + patternBase + 8u + fineY));
    };
    // Pixels first..end-1 of a tile cut by the fine scroll or by column 256. Its left
    // edge may lie before the line (left < 0 on line 0 would point before the
    // layer): indexed from the line's start instead.
    const auto drawCut = [&](unsigned column, unsigned first, unsigned end) {
        const uint8_t* const planes = patternRow(column);
        const uint8_t lo = planes[0];
        const uint8_t hi = planes[8];
        fetched(column);
        const uint16_t* const palette = colours + paletteOf(column) * 4u;
        const int left = leftOf(column);
        for (unsigned k = first; k < end; ++k) {
            const unsigned bit = 7u - k;
            const unsigned value = ((hi >> bit) & 1u) * 2u + ((lo >> bit) & 1u);
            if (value != 0) out[left + int(k)] = palette[value];
        }
    };

    // Only the first tile is cut by the fine scroll and only the last can reach past
    // column 255 (in the second pass); every tile between is whole.
    unsigned column = firstColumn;
    if (firstPixel != 0) drawCut(column++, firstPixel, 8);
    unsigned stop = lastColumn + 1;
    const bool lastIsCut = stop > column && leftOf(lastColumn) + 8 > width;
    if (lastIsCut) --stop;
    // Without latches the order is free; with them, tiles are fetched left to right.
    if (lastIsCut && !latched) drawCut(lastColumn, 0, unsigned(width - leftOf(lastColumn)));
    for (; column < stop; ++column) {
        const uint8_t* const planes = patternRow(column);
        const uint8_t lo = planes[0];
        const uint8_t hi = planes[8];
        fetched(column);
        if ((lo | hi) == 0) continue;  // a fully transparent tile row
        const unsigned paletteNumber = paletteOf(column);
        uint16_t* const pixels = out + leftOf(column);
#if PARVEX_SSE2
        drawEightPixels(pixels, lo, hi, lanes[paletteNumber]);
#else
        const uint16_t* const palette = colours + paletteNumber * 4u;
        drawFourPixels(pixels, lo >> 4, hi >> 4, palette);
        drawFourPixels(pixels + 4, lo & 15u, hi & 15u, palette);
#endif
    }
    if (lastIsCut && latched) drawCut(lastColumn, 0, unsigned(width - leftOf(lastColumn)));
}

}  // namespace parvex
