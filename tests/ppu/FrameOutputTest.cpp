/*
 * Checks how the picture unit turns its two 16-bit layers into the 32-bit frame: the colour table,
 * the backdrop taken from palette entry 0, sprite over background over backdrop, one layer pixel
 * per frame pixel, and the single hand-over to the screen with both layers cleared afterwards.
 * Colours widen from 5-6-5 bits by shifting alone, so 0xFFFF becomes 0x00F8FCF8 and 0x8410 becomes
 * 0x00808080. Construction tests check buffer sizes and register start values. Each fixture test
 * gets a fresh machine whose cartridge must load before anything else runs.
 */
#include <gtest/gtest.h>

#include "PpuMachine.h"
#include "ppu/ColourTable.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Indexes the 256-wide frame, unlike the doubled 512-wide picture.
uint32_t at(const std::vector<uint32_t>& picture, unsigned x, unsigned y) { return picture[y * 256 + x]; }

class FrameOutputTest : public testing::Test {
protected:
    PpuMachine m;
    void SetUp() override { ASSERT_TRUE(m.loaded); }
    const std::vector<uint32_t>& picture() const { return m.ppu.frame; }
};

// A layer pixel of 0 shows the backdrop, so a table colour of 0 could never be seen; every one of
// the 64 entries must be non-zero.
TEST_F(FrameOutputTest, ColourTableIsThePrintedOneAndHasNoZero) {
    EXPECT_EQ(m.ppu.colourTable[0], 0x8410);
    EXPECT_EQ(m.ppu.colourTable[13], 0x0001);
    EXPECT_EQ(m.ppu.colourTable[20], 0xF995);
    EXPECT_EQ(m.ppu.colourTable[45], 0x632C);
    EXPECT_EQ(m.ppu.colourTable[63], 0x1082);
    for (uint16_t colour : m.ppu.colourTable) EXPECT_NE(colour, 0);
}

// Each entry-0 value is paired with the pixel it must give. Values outside 0-0x3F, such as 0x4D
// and 0xFF, must give the same pixel as 0x0F. With both layers empty, every one of the 256*240
// pixels must be that backdrop.
TEST_F(FrameOutputTest, EmptyFrameShowsTheBackdropWithItsRule) {
    const struct {
        uint8_t entry0;
        uint32_t pixel;
    } cases[] = {
        {0x0F, 0x00000400}, {0x4D, 0x00000400}, {0xFF, 0x00000400}, {0x30, 0x00F8FCF8},
        {0x00, 0x00808080}, {0x0D, 0x00000008}, {0x3F, 0x00101010}, {0x16, 0x00F83418},
    };
    for (const auto& c : cases) {
        m.palette(0) = c.entry0;
        m.ppu.presentFrame();
        ASSERT_EQ(picture().size(), 256u * 240u);
        for (uint32_t pixel : picture()) ASSERT_EQ(pixel, c.pixel) << "entry 0 = " << std::hex << int(c.entry0);
    }
}

// At x 20 both layers are set and the sprite's red 0xF800 wins. At x 21 only the background is
// set, at x 22 only the sprite. At x 23 neither is set, so the backdrop of 0x0F shows.
TEST_F(FrameOutputTest, SpriteCoversBackgroundWhichCoversBackdrop) {
    m.palette(0) = 0x0F;
    m.ppu.backgroundLayer[10 * 256 + 20] = 0xFFFF;
    m.ppu.spriteLayer[10 * 256 + 20] = 0xF800;
    m.ppu.backgroundLayer[10 * 256 + 21] = 0x001F;
    m.ppu.spriteLayer[10 * 256 + 22] = 0x07E0;
    m.ppu.presentFrame();
    EXPECT_EQ(at(picture(), 20, 10), 0x00F80000u);
    EXPECT_EQ(at(picture(), 21, 10), 0x000000F8u);
    EXPECT_EQ(at(picture(), 22, 10), 0x0000FC00u);
    EXPECT_EQ(at(picture(), 23, 10), 0x00000400u);
}

// Background 0x0017 is blue 0x17, shifted left three bits to 0xB8. Its neighbours at x 8 and y 101
// staying backdrop shows that no pixel is doubled in the frame.
TEST_F(FrameOutputTest, EachLayerPixelIsOnePixelOfTheFrame) {
    m.palette(0) = 0x0F;
    m.ppu.backgroundLayer[0] = 0xFFFF;
    m.ppu.spriteLayer[239 * 256 + 255] = 0x8410;
    m.ppu.backgroundLayer[100 * 256 + 7] = 0x0017;
    m.ppu.presentFrame();
    const uint32_t backdrop = 0x00000400;
    EXPECT_EQ(at(picture(), 0, 0), 0x00F8FCF8u);
    EXPECT_EQ(at(picture(), 1, 0), backdrop);
    EXPECT_EQ(at(picture(), 0, 1), backdrop);
    EXPECT_EQ(at(picture(), 255, 239), 0x00808080u);
    EXPECT_EQ(at(picture(), 254, 239), backdrop);
    EXPECT_EQ(at(picture(), 255, 238), backdrop);
    EXPECT_EQ(at(picture(), 7, 100), 0x000000B8u);
    EXPECT_EQ(at(picture(), 8, 100), backdrop);
    EXPECT_EQ(at(picture(), 7, 101), backdrop);
}

// The screen receives a pointer to the frame itself. The frame keeps its pixels after the
// hand-over, while both layers go back to 0 so the next frame starts empty.
TEST_F(FrameOutputTest, TheFrameGoesToTheScreenOnceAndTheLayersAreCleared) {
    m.ppu.backgroundLayer[5] = 0x1234;
    m.ppu.spriteLayer[7] = 0x4321;
    const uint64_t before = m.machine.screen.frames;
    m.ppu.presentFrame();
    EXPECT_EQ(m.machine.screen.frames, before + 1);
    EXPECT_EQ(m.machine.screen.last, m.ppu.frame.data()) << "the picture unit's own frame, not a copy";
    EXPECT_EQ(at(picture(), 5, 0), expandRgb565(0x1234)) << "kept after it was handed over";
    for (uint16_t pixel : m.ppu.backgroundLayer) ASSERT_EQ(pixel, 0);
    for (uint16_t pixel : m.ppu.spriteLayer) ASSERT_EQ(pixel, 0);
}

// Whatever the window size, each new emulator's frame and layers are 256*240, its video memory is
// 32768 bytes and its sprite memory 256 bytes, and the frame is all zero.
TEST(PpuConstruction, TheFrameAndLayersAreTheConsolesSizeWhateverTheWindow) {
    const struct {
        int32_t width, height;
    } cases[] = {{512, 480}, {256, 256}, {640, 500}};
    for (const auto& c : cases) {
        TestMachine m;
        m.window.resize(c.width, c.height);
        Emulator emulator(m.window, m.host);
        const PPU& ppu = *emulator.ppu;
        EXPECT_EQ(ppu.frame.size(), 256u * 240u);
        for (uint32_t pixel : ppu.frame) ASSERT_EQ(pixel, 0u) << "black until the first frame";
        EXPECT_EQ(ppu.spriteLayer.size(), 256u * 240u);
        EXPECT_EQ(ppu.backgroundLayer.size(), 256u * 240u);
        EXPECT_EQ(ppu.vram.size(), 32768u);
        EXPECT_EQ(ppu.oam.size(), 256u);
    }
}

// Before any register write: nametable base 0, increment 1, sprites 8 high, nothing hidden, no
// interrupt or status flag set, and all video and sprite memory zero.
TEST(PpuConstruction, StartValues) {
    PpuMachine m;
    const PPU& ppu = m.ppu;
    EXPECT_EQ(ppu.nametableBase, 0);
    EXPECT_EQ(ppu.vramIncrement, 1);
    EXPECT_EQ(ppu.spriteHeight, 8);
    EXPECT_FALSE(ppu.backgroundHidden || ppu.spritesHidden || ppu.backgroundLeftHidden || ppu.spritesLeftHidden);
    EXPECT_FALSE(ppu.nmiEnabled || ppu.nmiRaised || ppu.vblank || ppu.sprite0Hit || ppu.spriteOverflow);
    for (uint8_t byte : ppu.vram) ASSERT_EQ(byte, 0);
    for (uint8_t byte : ppu.oam) ASSERT_EQ(byte, 0);
}

}  // namespace
