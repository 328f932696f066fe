// The player's screen: each frame doubled to 512x480 and blitted once, whole, into the
// window's drawing context.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "player/WindowPicture.h"

using namespace parvex;

namespace {

// Counts blits and copies the last header and pixels, so the test can inspect them after present()
// returns. The row count uses the height's absolute value because a negative height is expected:
// -480 copies 480 rows of 512, which is 245760 pixels.
struct RecordingContext final : IDrawingContext {
    int blits = 0;
    BitmapInfo lastInfo;
    std::vector<uint32_t> lastPicture;
    void blit(const BitmapInfo& info, const uint32_t* pixels) override {
        ++blits;
        lastInfo = info;
        const int32_t rows = info.height < 0 ? -info.height : info.height;
        lastPicture.assign(pixels, pixels + std::size_t(info.width) * std::size_t(rows));
    }
};

// Indexes the doubled picture, which is 512 pixels wide.
uint32_t at(const std::vector<uint32_t>& picture, unsigned x, unsigned y) { return picture[y * 512 + x]; }

// The header must match a 40-byte bitmap info header: one plane, 32 bits per pixel, compression 0,
// negative height for top-down rows, and imageSize 512*480*4 = 983040 bytes.
TEST(WindowPicture, OneBlitOfTheWholeDoubledPicture) {
    RecordingContext context;
    WindowPicture picture(context);
    const std::vector<uint32_t> frame(256 * 240, 0x00123456);
    picture.present(frame.data());
    EXPECT_EQ(context.blits, 1);
    const BitmapInfo& info = context.lastInfo;
    EXPECT_EQ(info.headerSize, 40u);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(info.height, -480);
    EXPECT_EQ(info.planes, 1);
    EXPECT_EQ(info.bitCount, 32);
    EXPECT_EQ(info.compression, 0u);
    EXPECT_EQ(info.imageSize, 512u * 480u * 4u);
    EXPECT_EQ(info.xPelsPerMeter, 0);
    EXPECT_EQ(info.coloursUsed, 0u);
    ASSERT_EQ(context.lastPicture.size(), 512u * 480u);
    for (uint32_t pixel : context.lastPicture) ASSERT_EQ(pixel, 0x00123456u);
}

// Frame pixel (x, y) fills (2x..2x+1, 2y..2y+1). The pixel at index 100*256+7 is (7, 100), so it
// lands on x 14-15, y 200-201. The backdrop at x 16 and y 202 shows that the block is exactly two
// wide and two high.
TEST(WindowPicture, EachFramePixelBecomesATwoByTwoBlock) {
    RecordingContext context;
    WindowPicture picture(context);
    const uint32_t backdrop = 0x00000400;
    std::vector<uint32_t> frame(256 * 240, backdrop);
    frame[0] = 0x00F8FCF8;
    frame[239 * 256 + 255] = 0x00808080;
    frame[100 * 256 + 7] = 0x000000B8;
    picture.present(frame.data());
    const std::vector<uint32_t>& shown = context.lastPicture;
    for (auto [x, y] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {1u, 1u}}) EXPECT_EQ(at(shown, x, y), 0x00F8FCF8u);
    EXPECT_EQ(at(shown, 2, 0), backdrop);
    EXPECT_EQ(at(shown, 0, 2), backdrop);
    for (auto [x, y] : {std::pair{510u, 478u}, {511u, 478u}, {510u, 479u}, {511u, 479u}})
        EXPECT_EQ(at(shown, x, y), 0x00808080u);
    EXPECT_EQ(at(shown, 509, 479), backdrop);
    EXPECT_EQ(at(shown, 511, 477), backdrop);
    for (auto [x, y] : {std::pair{14u, 200u}, {15u, 200u}, {14u, 201u}, {15u, 201u}})
        EXPECT_EQ(at(shown, x, y), 0x000000B8u);
    EXPECT_EQ(at(shown, 16, 200), backdrop);
    EXPECT_EQ(at(shown, 14, 202), backdrop);

    frame[0] = backdrop;  // the next frame replaces the whole picture
    picture.present(frame.data());
    // A second present() is a second blit, and the corner that was bright before is now backdrop.
    EXPECT_EQ(context.blits, 2);
    EXPECT_EQ(at(context.lastPicture, 1, 1), backdrop);
}

}  // namespace
