#include <gtest/gtest.h>

#include "PpuMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr uint16_t table0 = 0x0000;

// Tiles with one solid pattern value each, and a tile whose pixel k has value
// (k mod 3) + 1, so that the pixel position inside the tile can be told.
enum Tile : uint8_t { blank = 0, solid1 = 1, solid2 = 2, solid3 = 3, ramp = 4, row6 = 5 };

class BackgroundTest : public testing::Test {
protected:
    void prepare(PpuMachine& m) {
        ASSERT_TRUE(m.loaded);
        m.distinctPalettes();
        for (uint8_t value = 0; value < 4; ++value) m.setSolidTile(table0, value, value);
        m.setTile(table0, ramp, {12312312, 12312312, 12312312, 12312312, 12312312, 12312312, 12312312, 12312312});
        // Only fine line 6 is opaque.
        m.setTile(table0, row6, {0, 0, 0, 0, 0, 0, 33333333, 0});
    }

    // Palette entry a pixel of pattern value v in palette p takes.
    static unsigned entry(unsigned palette, unsigned value) { return palette * 4 + value; }
};

TEST_F(BackgroundTest, UnscrolledLineShowsTheNametableRowAndNothingElse) {
    PpuMachine m(verticalMirroring);
    prepare(m);
    m.fillTiles(0x2000, solid1);
    m.fillTiles(0x2400, solid2);
    for (unsigned column = 0; column < 32; ++column) m.nametable(uint16_t(0x2400 + 2 * 32 + column)) = solid3;
    m.ppu.writeControl(0x01);  // $2400
    m.renderLine(17);          // row 2
    m.renderLine(24);          // row 3
    for (unsigned x = 0; x < 256; ++x) {
        ASSERT_EQ(m.background(x, 17), m.colourOf(entry(0, 3))) << x;
        ASSERT_EQ(m.background(x, 24), m.colourOf(entry(0, 2))) << x;
        ASSERT_EQ(m.background(x, 16 + 0), 0) << "other lines untouched";
    }
}

TEST_F(BackgroundTest, ScrollOf13SplitsTheLineBetweenNeighbours) {
    PpuMachine m(verticalMirroring);
    prepare(m);
    m.fillTiles(0x2000, solid2);
    m.nametable(0x2000 + 0) = solid3;
    m.nametable(0x2000 + 1) = ramp;
    m.fillTiles(0x2400, solid1);
    m.nametable(0x2400 + 0) = ramp;
    m.nametable(0x2400 + 1) = solid3;
    m.ppu.writeControl(0x00);
    m.ppu.scrollX = 13;
    m.renderLine(0);

    // Pass 0: the last 3 pixels of column 1 (ramp pixels 5, 6, 7), then columns 2-31.
    const unsigned rampValue[8] = {1, 2, 3, 1, 2, 3, 1, 2};
    for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(m.background(x, 0), m.colourOf(rampValue[5 + x])) << x;
    for (unsigned x = 3; x <= 242; ++x) ASSERT_EQ(m.background(x, 0), m.colourOf(2)) << x;
    // Pass 1: columns 0 and 1 of $2400, the last 3 pixels of column 1 dropped.
    for (unsigned x = 243; x <= 250; ++x) EXPECT_EQ(m.background(x, 0), m.colourOf(rampValue[x - 243])) << x;
    for (unsigned x = 251; x <= 255; ++x) EXPECT_EQ(m.background(x, 0), m.colourOf(3)) << x;
    EXPECT_EQ(m.background(0, 1), 0) << "nothing spills to the next line";
}

TEST_F(BackgroundTest, OddScrollValuesShowTheTwoNametablesSideBySide) {
    // Every screen pixel x shows pixel x + scrollX of the 512-pixel strip made of the
    // scrolled-in nametable and its horizontal neighbour; every fine scroll, on the
    // layer's first line (whose cut first tile starts left of the layer) and another.
    for (unsigned line : {0u, 3u})
    for (unsigned scroll : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 13u, 127u, 200u, 255u}) {
        PpuMachine m(verticalMirroring);
        prepare(m);
        for (unsigned column = 0; column < 32; ++column) {
            m.nametable(uint16_t(0x2000 + column)) = column % 3 == 0 ? ramp : solid1;
            m.nametable(uint16_t(0x2400 + column)) = column % 2 == 0 ? ramp : solid3;
        }
        m.ppu.writeControl(0x00);
        m.ppu.scrollX = uint8_t(scroll);
        m.renderLine(line);
        for (unsigned x = 0; x < 256; ++x) {
            const unsigned strip = x + scroll;
            const uint16_t base = strip < 256 ? 0x2000 : 0x2400;
            const unsigned column = (strip % 256) / 8;
            const unsigned pixel = strip % 8;
            const uint8_t tile = m.nametable(uint16_t(base + column));
            const unsigned value = tile == ramp ? pixel % 3 + 1 : tile;
            ASSERT_EQ(m.background(x, line), m.colourOf(value)) << "line " << line << " scroll " << scroll << " x " << x;
        }
    }
}

TEST_F(BackgroundTest, VerticalWrapUsesTheVerticalAndDiagonalNeighbours) {
    PpuMachine m(fourScreen);
    prepare(m);
    // Row 0 of each nametable gets the fine-line-6 tile in its own palette.
    const uint16_t bases[4] = {0x2000, 0x2400, 0x2800, 0x2C00};
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned column = 0; column < 32; ++column) m.nametable(uint16_t(bases[i] + column)) = row6;
        for (unsigned a = 0; a < 8; ++a) m.nametable(uint16_t(bases[i] + 0x3C0 + a)) = uint8_t(i * 0x55);
    }
    m.ppu.writeControl(0x00);
    m.ppu.scrollX = 100;
    m.ppu.scrollY = 16;
    m.renderLine(230);  // y0 = 246: row 0, fine line 6
    for (unsigned x = 0; x < 156; ++x) ASSERT_EQ(m.background(x, 230), m.colourOf(entry(2, 3))) << x;  // $2800
    for (unsigned x = 156; x < 256; ++x) ASSERT_EQ(m.background(x, 230), m.colourOf(entry(3, 3))) << x;  // $2C00
}

TEST_F(BackgroundTest, HorizontalMirroringBelowTheBottomReadsTheLowerTable) {
    PpuMachine m(horizontalMirroring);
    prepare(m);
    m.fillTiles(0x2000, solid1);
    m.fillTiles(0x2800, solid2);  // physically $2400
    m.ppu.writeControl(0x00);
    m.ppu.scrollX = 8;
    m.ppu.scrollY = 200;
    m.renderLine(50);  // y0 = 250
    for (unsigned x = 0; x < 256; ++x) ASSERT_EQ(m.background(x, 50), m.colourOf(2)) << x;
}

TEST_F(BackgroundTest, AttributeQuadrantsSelectThePalette) {
    PpuMachine m(horizontalMirroring);
    prepare(m);
    m.fillTiles(0x2000, solid3);
    m.nametable(0x23C0) = 0b11'10'01'00;  // quadrants 0-3 take palettes 0-3
    m.ppu.writeControl(0x00);
    const struct {
        unsigned column, row, palette;
    } cases[] = {{0, 0, 0}, {2, 0, 1}, {0, 2, 2}, {3, 3, 3}, {1, 1, 0}, {3, 1, 1}, {1, 3, 2}};
    for (const auto& c : cases) {
        m.renderLine(c.row * 8 + 4);
        EXPECT_EQ(m.background(c.column * 8 + 2, c.row * 8 + 4), m.colourOf(entry(c.palette, 3)))
            << "column " << c.column << " row " << c.row;
    }
    // The next attribute byte covers rows 0-3 of columns 4-7; row 4 starts a new group.
    m.nametable(0x23C1) = 0xFF;
    m.nametable(0x23C8) = 0xAA;
    m.renderLine(0);
    m.renderLine(32);
    EXPECT_EQ(m.background(4 * 8, 0), m.colourOf(entry(3, 3)));
    EXPECT_EQ(m.background(0, 32), m.colourOf(entry(2, 3)));
}

TEST_F(BackgroundTest, PatternValueZeroStaysTransparentWhateverThePalette) {
    PpuMachine m(horizontalMirroring);
    prepare(m);
    m.fillTiles(0x2000, blank);
    for (unsigned a = 0; a < 64; ++a) m.nametable(uint16_t(0x23C0 + a)) = 0xFF;
    m.ppu.writeControl(0x00);
    m.ppu.scrollX = 77;
    for (unsigned line = 0; line < 240; ++line) m.renderLine(line);
    for (uint16_t pixel : m.ppu.backgroundLayer) ASSERT_EQ(pixel, 0);
}

TEST_F(BackgroundTest, BeforeTheFirstControlWriteEveryTileIsTileZeroWithPaletteZero) {
    PpuMachine m(fourScreen);
    prepare(m);
    m.setSolidTile(table0, 0, 2);
    m.fillTiles(0x2000, solid3);
    for (unsigned a = 0; a < 64; ++a) m.nametable(uint16_t(0x23C0 + a)) = 0xFF;
    m.ppu.scrollX = 40;
    m.ppu.scrollY = 230;
    for (unsigned line : {0u, 9u, 239u}) {
        m.renderLine(line);
        for (unsigned x = 0; x < 256; ++x)
            ASSERT_EQ(m.background(x, line), m.colourOf(entry(0, 2))) << x << "," << line;
    }
}

TEST_F(BackgroundTest, PatternTableFollowsControlBit4) {
    PpuMachine m(horizontalMirroring);
    prepare(m);
    m.setSolidTile(0x1000, solid1, 3);
    m.fillTiles(0x2000, solid1);
    m.ppu.writeControl(0x10);
    m.renderLine(0);
    EXPECT_EQ(m.background(0, 0), m.colourOf(3));
    m.ppu.writeControl(0x00);
    m.renderLine(1);
    EXPECT_EQ(m.background(0, 1), m.colourOf(1));
}

TEST_F(BackgroundTest, LinesPast239ReadTheAttributeAreaAsTiles) {
    PpuMachine m(fourScreen);
    prepare(m);
    // scrollY 255 at line 239: y0 494, so y 254 = row 31, fine line 6, of $2800.
    m.nametable(0x2800 + 0x3E0 + 5) = row6;      // row 31, column 5
    m.nametable(0x2800 + 0x3F8 + 1) = 0b0011'0000;  // columns 4-7, bottom left quadrant: palette 3
    m.ppu.writeControl(0x00);
    m.ppu.scrollY = 255;
    m.renderLine(239);
    for (unsigned x = 40; x < 48; ++x) EXPECT_EQ(m.background(x, 239), m.colourOf(entry(3, 3))) << x;
    EXPECT_EQ(m.background(39, 239), 0);
    EXPECT_EQ(m.background(48, 239), 0);
}

TEST_F(BackgroundTest, LeftColumnIsDrawnEvenWhenHidden) {
    PpuMachine m(horizontalMirroring);
    prepare(m);
    m.fillTiles(0x2000, solid1);
    m.ppu.writeControl(0x00);
    m.ppu.writeMask(0x18);
    m.renderLine(0);
    EXPECT_EQ(m.background(0, 0), m.colourOf(1));
}

}  // namespace
