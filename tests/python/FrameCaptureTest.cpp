// The library's screen: the frame's 0x00RRGGBB pixels as R, G, B bytes, 240 rows of 256,
// converted once per run of frames and black after a clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "python/FrameCapture.h"

using namespace parvex;

namespace {

// One frame is 256 columns by 240 rows, 61440 pixels, so the screen checked below is 184320 bytes,
// three per pixel.
constexpr std::size_t pixels = 256 * 240;

// Each index plus the seed is multiplied with 32-bit wraparound and masked to its low 24 bits, so
// every pixel has a zero top byte, as a 0x00RRGGBB pixel does. Neighbouring pixels get unrelated
// channels, and a different seed shifts the whole pattern, so successive frames differ almost
// everywhere.
std::vector<uint32_t> frameOf(uint32_t seed) {
    std::vector<uint32_t> frame(pixels);
    for (std::size_t i = 0; i < pixels; ++i) frame[i] = uint32_t((i + seed) * 2654435761u) & 0x00FFFFFFu;
    return frame;
}

// Bits 16-23 of each pixel must appear at byte 3i, bits 8-15 at 3i+1 and bits 0-7 at 3i+2:
// 0x00123456 gives 0x12, 0x34, 0x56. ASSERT_EQ leaves this helper at the first mismatch instead of
// reporting thousands of them.
void expectScreen(const FrameCapture& capture, const std::vector<uint32_t>& frame, const char* what) {
    const uint8_t* rgb = capture.screen();
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t expected[3] = {uint8_t(frame[i] >> 16), uint8_t(frame[i] >> 8), uint8_t(frame[i])};
        for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb[3 * i + c], expected[c]) << what << ": pixel " << i << ", byte " << c;
    }
}

// One capture takes three frames in turn, so each refresh must replace the previous conversion,
// not keep the first one.
TEST(FrameCapture, EveryPixelBecomesItsRedGreenAndBlueBytes) {
    FrameCapture capture;
    for (uint32_t seed : {0u, 1u, 77u}) {
        const std::vector<uint32_t> frame = frameOf(seed);
        capture.present(frame.data());
        capture.refresh();
        expectScreen(capture, frame, "seed");
    }
}

TEST(FrameCapture, EveryPathThisProcessorHasWritesTheSameBytes) {
    using Path = FrameCapture::Path;
    // Plain must be present on every processor; each other path is checked only where has reports
    // it.
    ASSERT_TRUE(FrameCapture::has(Path::Plain));
    const std::vector<uint32_t> frame = frameOf(5);
    for (Path path : {Path::Plain, Path::Ssse3, Path::Avx2, Path::Vbmi}) {
        if (!FrameCapture::has(path)) continue;
        const int name = int(path);
        // The buffer holds size plus padding bytes and is filled with 0xA5 first, so a byte that a
        // path leaves unwritten is unlikely to match its expected value by chance.
        std::vector<uint8_t> out(FrameCapture::size + FrameCapture::padding, 0xA5);
        FrameCapture::convert(path, frame.data(), out.data());
        for (std::size_t i = 0; i < pixels; ++i) {
            const uint8_t expected[3] = {uint8_t(frame[i] >> 16), uint8_t(frame[i] >> 8), uint8_t(frame[i])};
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(out[3 * i + std::size_t(c)], expected[c]) << "path " << name << ": pixel " << i << ", byte " << c;
        }
    }
}

// present only records the frame: the screen stays black until refresh, and a second present
// before the refresh replaces the first. A refresh with no new frame keeps the last conversion,
// and clear followed by refresh gives black again.
TEST(FrameCapture, OnlyTheLastFrameHandedOverIsConvertedAndOnlyOnRefresh) {
    FrameCapture capture;
    const std::vector<uint32_t> first = frameOf(3);
    const std::vector<uint32_t> second = frameOf(4);
    capture.present(first.data());
    expectScreen(capture, std::vector<uint32_t>(pixels, 0), "before the refresh");
    capture.present(second.data());
    capture.refresh();
    expectScreen(capture, second, "the last frame");
    capture.refresh();
    expectScreen(capture, second, "a refresh without a new frame");
    capture.clear();
    capture.refresh();
    expectScreen(capture, std::vector<uint32_t>(pixels, 0), "after a clear");
}

}  // namespace
