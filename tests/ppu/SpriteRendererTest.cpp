/*
 * Tests of the sprite renderer on a four-screen `PpuMachine`. The `SpriteTest` fixture gives each
 * palette entry a distinct colour, shows everything, parks all 64 OAM entries below the screen and
 * installs solid tiles 1-3, a patterned tile 8 and a background of tile 1 at the top left. Tests
 * place one or more sprites with `setSprite(n, Y, tile, attributes, X)` and render single lines
 * with `renderLine`. They then compare `m.sprite(x, line)` against palette colours from
 * `colourOf`, where 0 means no sprite pixel. The sprite 0 hit cases call `renderBackgroundLine`
 * and both `renderSpriteLine` passes directly after setting `scanline`.
 */
#include <gtest/gtest.h>

#include "PpuMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// OAM attribute bits: $20 puts the sprite behind the background, $40 flips it horizontally and $80
// flips it vertically.
constexpr uint8_t behind = 0x20;
constexpr uint8_t flipH = 0x40;
constexpr uint8_t flipV = 0x80;

class SpriteTest : public testing::Test {
protected:
    // Four-screen, so each nametable address resolves to itself.
    PpuMachine m{fourScreen};

    void SetUp() override {
        ASSERT_TRUE(m.loaded);
        m.distinctPalettes();
        // 8x8 sprites with both pattern tables at $0000.
        m.ppu.writeControl(0x00);
        // $1E sets mask bits 1-4, showing the background, the sprites and both left columns.
        m.ppu.writeMask(0x1E);
        // Every OAM entry starts off screen: Y $EF puts the top at line 240.
        for (unsigned n = 0; n < 64; ++n) m.setSprite(n, 0xEF, 0, 0, 0);
        m.setSolidTile(0x0000, 1, 1);
        m.setSolidTile(0x0000, 2, 2);
        m.setSolidTile(0x0000, 3, 3);
        // Pixel k has value 1 for k < 4 and 2 for k >= 4; row r has value 3 at pixel r.
        m.setTile(0x0000, 8, {31112222, 13112222, 11312222, 11132222, 11113222, 11112322, 11112232, 11112223});
        // Background tile 1 covers nametable row 0, columns 0-1.
        m.nametable(0x2000) = 1;
        m.nametable(0x2001) = 1;
    }

    // Sprite palettes follow the 16 background entries: palette 2, value 3 is entry 16 + 8 + 3 =
    // 27.
    uint16_t spriteColour(unsigned palette, unsigned value) const { return m.colourOf(16 + palette * 4 + value); }
    uint16_t backgroundColour(unsigned value) const { return m.colourOf(value); }

    // Lines on which sprite n is counted.
    std::vector<unsigned> coveredLines() {
        std::vector<unsigned> lines;
        for (unsigned line = 0; line < 240; ++line) {
            m.renderLine(line);
            if (m.ppu.spritesOnLine != 0) lines.push_back(line);
        }
        return lines;
    }
};

// Inclusive range of line numbers used to build the expectations.
std::vector<unsigned> span(unsigned first, unsigned last) {
    std::vector<unsigned> lines;
    for (unsigned line = first; line <= last; ++line) lines.push_back(line);
    return lines;
}

TEST_F(SpriteTest, TopLineIsYPlusOneModulo256) {
    const struct {
        uint8_t y;
        bool tall;
        std::vector<unsigned> lines;
    } cases[] = {
        {30, false, span(31, 38)}, {255, false, span(0, 7)}, {255, true, span(0, 15)},
        {0, false, span(1, 8)},    {231, false, span(232, 239)}, {235, true, span(236, 239)},
    };
    for (const auto& c : cases) {
        m.ppu.writeControl(c.tall ? 0x20 : 0x00);
        m.setSprite(9, c.y, 1, 0, 100);
        EXPECT_EQ(coveredLines(), c.lines) << "Y " << int(c.y) << (c.tall ? " tall" : "");
        // Parks the sprite again so it does not count in the next case.
        m.setSprite(9, 0xEF, 0, 0, 0);
    }
}

TEST_F(SpriteTest, RowsAndColumnsFollowTheFlips) {
    const struct {
        uint8_t attributes;
        unsigned line;  // sprite top is 20
        unsigned x;     // sprite left is 40
        unsigned value;
    } cases[] = {
        {0, 20, 40, 3},        {0, 20, 41, 1},         {0, 20, 44, 2},         {0, 23, 43, 3},
        {flipH, 20, 47, 3},    {flipH, 20, 40, 2},     {flipH, 23, 44, 3},     {flipV, 20, 47, 3},
        {flipV, 27, 40, 3},    {flipV | flipH, 20, 40, 3}, {flipV | flipH, 27, 47, 3},
    };
    for (const auto& c : cases) {
        // Tile 8 in palette 2, whatever the flip bits.
        m.setSprite(4, 19, 8, uint8_t(c.attributes | 2), 40);
        m.renderLine(c.line);
        EXPECT_EQ(m.sprite(c.x, c.line), spriteColour(2, c.value))
            << "attributes " << int(c.attributes) << " line " << c.line << " x " << c.x;
        m.ppu.presentFrame();
    }
}

TEST_F(SpriteTest, TallSpritesTakeTheirTableFromTileBitZero) {
    // Tile $15 is the pair $14/$15 in the table at $1000; tile $20 the pair $20/$21 at $0000.
    m.setSolidTile(0x1000, 0x14, 1);
    m.setSolidTile(0x1000, 0x15, 2);
    m.setSolidTile(0x0000, 0x20, 3);
    m.setSolidTile(0x0000, 0x21, 1);
    m.setSolidTile(0x0000, 0x14, 3);  // the wrong table: must not show
    // $20 selects 8x16 and $08 the 8x8 sprite table; the tall sprites must ignore the latter.
    m.ppu.writeControl(0x28);        // 8x16; the 8x8 table bit must not matter
    m.setSprite(1, 49, 0x15, 0, 10);
    m.setSprite(2, 49, 0x20, 0, 30);
    m.setSprite(3, 49, 0x20, flipV, 50);
    m.renderLine(50);
    m.renderLine(65);
    EXPECT_EQ(m.sprite(10, 50), spriteColour(0, 1));  // $1140
    EXPECT_EQ(m.sprite(10, 65), spriteColour(0, 2));  // $1150
    EXPECT_EQ(m.sprite(30, 50), spriteColour(0, 3));  // $0200
    EXPECT_EQ(m.sprite(30, 65), spriteColour(0, 1));  // $0210
    EXPECT_EQ(m.sprite(50, 50), spriteColour(0, 1));  // flipped: the lower tile first
    EXPECT_EQ(m.sprite(50, 65), spriteColour(0, 3));
}

TEST_F(SpriteTest, TallFlippedSpriteStartsWithTheLastRowOfTheLowerTile) {
    m.setSolidTile(0x0000, 0x30, 1);
    m.setTile(0x0000, 0x31, {0, 0, 0, 0, 0, 0, 0, 22222222});
    m.ppu.writeControl(0x20);
    m.setSprite(0, 99, 0x30, flipV, 0);
    m.renderLine(100);
    m.renderLine(101);
    EXPECT_EQ(m.sprite(0, 100), spriteColour(0, 2));
    EXPECT_EQ(m.sprite(0, 101), 0);
}

// Tile 1 has value 1 at $0000 and value 2 at $1000. After control bit 3 ($08) is set, the 8x8
// sprite on its next line reads the $1000 table.
TEST_F(SpriteTest, EightHighSpritesUseTheControlTable) {
    m.setSolidTile(0x1000, 1, 2);
    m.setSprite(0, 9, 1, 0, 0);
    m.renderLine(10);
    EXPECT_EQ(m.sprite(0, 10), spriteColour(0, 1));
    m.ppu.writeControl(0x08);
    m.renderLine(11);
    EXPECT_EQ(m.sprite(0, 11), spriteColour(0, 2));
}

TEST_F(SpriteTest, CutAtTheRightEdgeNeverWrapped) {
    // X 250 covers pixels 250-255; the two pixels past 255 must not appear at the left of the same
    // line or the next.
    m.setSprite(6, 9, 3, 1, 250);
    m.renderLine(10);
    for (unsigned x = 0; x < 256; ++x)
        EXPECT_EQ(m.sprite(x, 10), x >= 250 ? spriteColour(1, 3) : 0) << x;
    EXPECT_EQ(m.sprite(0, 11), 0);
}

TEST_F(SpriteTest, BehindSpritesShowOnlyWhereTheBackgroundIsTransparent) {
    m.setSprite(5, 0, 3, behind, 12);  // line 1, x 12-19: background column 1 covers 12-15
    m.renderLine(1);
    for (unsigned x = 12; x < 16; ++x) EXPECT_EQ(m.sprite(x, 1), 0) << x;
    for (unsigned x = 16; x < 20; ++x) EXPECT_EQ(m.sprite(x, 1), spriteColour(0, 3)) << x;
    m.ppu.presentFrame();
    m.setSprite(5, 0, 3, 0, 12);
    m.renderLine(1);
    for (unsigned x = 12; x < 20; ++x) EXPECT_EQ(m.sprite(x, 1), spriteColour(0, 3)) << x;
}

TEST_F(SpriteTest, LowerNumbersWinWithinAPassAndFrontWinsOverBehind) {
    // At x 100 sprite 3 (value 1, palette 0) and sprite 5 (value 2, palette 1) overlap, and the
    // lower number wins.
    m.setSprite(3, 49, 1, 0, 100);
    m.setSprite(5, 49, 2, 1, 100);
    // At x 120, front sprite 7 must win over behind sprite 2 despite its higher number.
    m.setSprite(2, 49, 3, behind | 2, 120);
    m.setSprite(7, 49, 1, 3, 120);
    m.renderLine(50);
    EXPECT_EQ(m.sprite(100, 50), spriteColour(0, 1));
    EXPECT_EQ(m.sprite(120, 50), spriteColour(3, 1));
}

TEST_F(SpriteTest, EverySpriteOnTheLineIsDrawnAndCounted) {
    for (unsigned n = 0; n < 10; ++n) m.setSprite(n + 20, 99, 2, uint8_t(n % 2 ? behind : 0), uint8_t(20 * n));
    m.setSprite(40, 99, 0, 0, 230);  // all transparent: counted, draws nothing
    m.renderLine(100);
    // Eleven counted, including the transparent one, so the expectations set no per-line limit on
    // counting or drawing.
    EXPECT_EQ(m.ppu.spritesOnLine, 11u);
    for (unsigned n = 0; n < 10; ++n) EXPECT_EQ(m.sprite(20 * n + 3, 100), spriteColour(0, 2)) << n;
    for (unsigned x = 230; x < 238; ++x) EXPECT_EQ(m.sprite(x, 100), 0);
}

struct HitCase {
    const char* name;
    // Mask written just before the hit line.
    uint8_t mask;
    uint8_t spriteX;
    // Whether every column of nametable row 0 uses opaque tile 1 or transparent tile 0.
    bool backgroundOpaque;
    uint8_t attributes;
    bool hit;
};

void PrintTo(const HitCase& c, std::ostream* out) { *out << c.name; }

class SpriteZeroHit : public SpriteTest, public testing::WithParamInterface<HitCase> {};

// Sprite 0 is a single opaque pixel (its column 0) on line 1.
TEST_P(SpriteZeroHit, FollowsTheLeftColumnAndOpacityRules) {
    const HitCase& c = GetParam();
    m.setTile(0x0000, 9, {30000000, 0, 0, 0, 0, 0, 0, 0});
    m.setSprite(0, 0, 9, c.attributes, c.spriteX);
    // Opaque background on all of line 1, or none of it.
    for (unsigned column = 0; column < 32; ++column) m.nametable(uint16_t(0x2000 + column)) = c.backgroundOpaque ? 1 : 0;
    m.ppu.writeMask(c.mask);
    m.renderLine(0);
    EXPECT_FALSE(m.ppu.sprite0Hit);
    // Draw the background even when the mask hides it, as a program could have done earlier in the frame.
    m.ppu.scanline = 1;
    m.ppu.renderBackgroundLine();
    m.ppu.renderSpriteLine(false);
    m.ppu.renderSpriteLine(true);
    EXPECT_EQ(m.ppu.sprite0Hit, c.hit);
}

// The hit needs an opaque sprite 0 pixel over opaque background with both shown, and never occurs
// in column 255. Pixels 0-7 hit only when both left columns are shown, though column 8 hits even
// when they are hidden. A behind sprite still hits, a hidden background prevents it, and the
// sprites-hidden bit does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteZeroHit,
    testing::Values(HitCase{"LeftColumnShown", 0x1E, 5, true, 0, true},
                    HitCase{"BackgroundLeftHidden", 0x1C, 5, true, 0, false},
                    HitCase{"SpritesLeftHidden", 0x1A, 5, true, 0, false},
                    HitCase{"Column8EvenWithLeftHidden", 0x18, 8, true, 0, true},
                    HitCase{"Column254", 0x1E, 254, true, 0, true},
                    HitCase{"NeverColumn255", 0x1E, 255, true, 0, false},
                    HitCase{"TransparentBackground", 0x1E, 100, false, 0, false},
                    HitCase{"BehindSpriteStillHits", 0x1E, 100, true, behind, true},
                    HitCase{"BackgroundHidden", 0x16, 100, true, 0, false},
                    HitCase{"SpritesHiddenFlagIsNotPartOfTheTest", 0x0E, 100, true, 0, true}),
    [](const testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, OnlySpriteZeroHits) {
    m.setSprite(1, 0, 1, 0, 0);
    m.renderLine(1);
    EXPECT_FALSE(m.ppu.sprite0Hit);
    m.setSprite(0, 0, 1, 0, 0);
    m.renderLine(1);
    EXPECT_TRUE(m.ppu.sprite0Hit);
}

}  // namespace
