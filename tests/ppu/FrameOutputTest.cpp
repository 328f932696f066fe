#include <gtest/gtest.h>

#include "PpuMachine.h"
#include "ppu/ColourTable.h"

using namespace parvex;
using namespace parvex::test;

namespace {

uint32_t at(const std::vector<uint32_t>& picture, unsigned x, unsigned y) { return picture[y * 512 + x]; }

class FrameOutputTest : public testing::Test {
protected:
    PpuMachine m;
    void SetUp() override {
        ASSERT_TRUE(m.loaded);
        m.machine.graphics.capture = true;
    }
    const std::vector<uint32_t>& picture() const { return m.machine.graphics.lastPicture; }
};

TEST_F(FrameOutputTest, ColourTableIsThePrintedOneAndHasNoZero) {
    EXPECT_EQ(m.ppu.colourTable[0], 0x8410);
    EXPECT_EQ(m.ppu.colourTable[13], 0x0001);
    EXPECT_EQ(m.ppu.colourTable[20], 0xF995);
    EXPECT_EQ(m.ppu.colourTable[45], 0x632C);
    EXPECT_EQ(m.ppu.colourTable[63], 0x1082);
    for (uint16_t colour : m.ppu.colourTable) EXPECT_NE(colour, 0);
}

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
        ASSERT_EQ(picture().size(), 512u * 480u);
        for (uint32_t pixel : picture()) ASSERT_EQ(pixel, c.pixel) << "entry 0 = " << std::hex << int(c.entry0);
    }
}

TEST_F(FrameOutputTest, SpriteCoversBackgroundWhichCoversBackdrop) {
    m.palette(0) = 0x0F;
    m.ppu.backgroundLayer[10 * 256 + 20] = 0xFFFF;
    m.ppu.spriteLayer[10 * 256 + 20] = 0xF800;
    m.ppu.backgroundLayer[10 * 256 + 21] = 0x001F;
    m.ppu.spriteLayer[10 * 256 + 22] = 0x07E0;
    m.ppu.presentFrame();
    EXPECT_EQ(at(picture(), 40, 20), 0x00F80000u);
    EXPECT_EQ(at(picture(), 42, 20), 0x000000F8u);
    EXPECT_EQ(at(picture(), 44, 20), 0x0000FC00u);
    EXPECT_EQ(at(picture(), 46, 20), 0x00000400u);
}

TEST_F(FrameOutputTest, EachSourcePixelBecomesATwoByTwoBlock) {
    m.palette(0) = 0x0F;
    m.ppu.backgroundLayer[0] = 0xFFFF;
    m.ppu.spriteLayer[239 * 256 + 255] = 0x8410;
    m.ppu.backgroundLayer[100 * 256 + 7] = 0x0017;
    m.ppu.presentFrame();
    const uint32_t backdrop = 0x00000400;
    for (auto [x, y] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {1u, 1u}}) EXPECT_EQ(at(picture(), x, y), 0x00F8FCF8u);
    EXPECT_EQ(at(picture(), 2, 0), backdrop);
    EXPECT_EQ(at(picture(), 0, 2), backdrop);
    for (auto [x, y] : {std::pair{510u, 478u}, {511u, 478u}, {510u, 479u}, {511u, 479u}})
        EXPECT_EQ(at(picture(), x, y), 0x00808080u);
    EXPECT_EQ(at(picture(), 509, 479), backdrop);
    EXPECT_EQ(at(picture(), 511, 477), backdrop);
    for (auto [x, y] : {std::pair{14u, 200u}, {15u, 200u}, {14u, 201u}, {15u, 201u}})
        EXPECT_EQ(at(picture(), x, y), 0x000000B8u);
    EXPECT_EQ(at(picture(), 16, 200), backdrop);
    EXPECT_EQ(at(picture(), 14, 202), backdrop);
}

TEST_F(FrameOutputTest, OneBlitOfTheWholeBufferThenEverythingIsCleared) {
    m.ppu.backgroundLayer[5] = 0x1234;
    m.ppu.spriteLayer[7] = 0x4321;
    m.ppu.presentFrame();
    EXPECT_EQ(m.machine.graphics.blits, 1);
    const BitmapInfo& info = m.machine.graphics.lastInfo;
    EXPECT_EQ(info.headerSize, 40u);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.height, -480);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitCount, 32);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.imageSize, 512u * 480u * 4u);
    EXPECT_EQ(info.xPelsPerMeter, 0);
    EXPECT_EQ(info.coloursUsed, 0u);
    for (uint16_t pixel : m.ppu.backgroundLayer) ASSERT_EQ(pixel, 0);
    for (uint16_t pixel : m.ppu.spriteLayer) ASSERT_EQ(pixel, 0);
    for (uint32_t pixel : m.ppu.frameBuffer) ASSERT_EQ(pixel, 0u);
}

TEST(PpuConstruction, BuffersFollowTheWindowButNeverShrinkBelowTheDoubledPicture) {
    const struct {
        int32_t width, height;
        std::size_t pixels;
    } cases[] = {{512, 480, 512 * 480}, {256, 256, 512 * 480}, {640, 500, 640 * 500}};
    for (const auto& c : cases) {
        FakeClock clock;
        RecordingProcess process;
        HeldKeys keys;
        CapturingGraphics graphics;
        RecordingAudio audio;
        StdoutConsole console;
        HeadlessWindow window;
        window.resize(c.width, c.height);
        Emulator emulator(window, Host{clock, process, keys, graphics, audio, console, nullptr});
        const PPU& ppu = *emulator.ppu;
        EXPECT_EQ(ppu.outputWidth, c.width);
        EXPECT_EQ(ppu.outputHeight, c.height);
        EXPECT_EQ(ppu.bitmapInfo.width, c.width);
        EXPECT_EQ(ppu.bitmapInfo.height, -c.height);
        EXPECT_EQ(ppu.bitmapInfo.imageSize, uint32_t(c.width * c.height * 4));
        EXPECT_EQ(ppu.frameBuffer.size(), c.pixels);
        EXPECT_EQ(ppu.deviceContext, static_cast<IDrawingContext*>(&graphics));
        EXPECT_EQ(ppu.spriteLayer.size(), 256u * 240u);
        EXPECT_EQ(ppu.backgroundLayer.size(), 256u * 240u);
        EXPECT_EQ(ppu.vram.size(), 32768u);
        EXPECT_EQ(ppu.oam.size(), 256u);
    }
}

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
