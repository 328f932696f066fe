// One visible line of the background, in two passes: the scrolled-in nametable from
// the horizontal scroll position to its right edge, then its horizontal neighbour
// for the columns left over on the right.
#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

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
    const Cartridge& cartridge = *emulator.cartridge;
    const unsigned row = y / 8u;
    const unsigned fineY = y % 8u;
    const uint8_t* tiles = &vram[base + row * 32u];
    const uint8_t* attributes = &vram[base + attributeTable + (row / 4u) * 8u];
    const unsigned verticalHalf = (row % 4u) / 2u;

    for (unsigned column = firstColumn; column <= lastColumn; ++column) {
        const uint16_t pattern = uint16_t(tiles[column] * 16u + backgroundPatternBase);
        const uint8_t lo = cartridge.readChr(uint16_t(pattern + fineY));
        const uint8_t hi = cartridge.readChr(uint16_t(pattern + fineY + 8));
        const unsigned quadrant = verticalHalf * 2u + (column % 4u) / 2u;
        const unsigned paletteBits = ((attributes[column / 4u] >> (2u * quadrant)) & 3u) * 4u;
        const int left = int(column * 8u) + shift;
        for (unsigned k = column == firstColumn ? firstPixel : 0; k < 8; ++k) {
            const unsigned bit = 7u - k;
            const unsigned value = ((hi >> bit) & 1u) * 2u + ((lo >> bit) & 1u);
            if (value == 0) continue;
            const int x = left + int(k);
            if (x >= width) break;
            out[x] = colours[paletteBits + value];
        }
    }
}

}  // namespace parvex
