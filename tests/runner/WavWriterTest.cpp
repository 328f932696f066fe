// The streaming WAV writer: the header's sizes match the samples written, whether the
// run kept to the announced length or not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "runner/WavWriter.h"

using namespace parvex;

namespace {

uint32_t read32(const std::string& bytes, std::size_t at) {
    // Each byte is narrowed to uint8_t before widening, so a char with its top bit set is not
    // sign-extended into the upper bits.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

TEST(WavWriter, HeaderSizesMatchTheSamplesWritten) {
    // The process id keeps parallel test processes from sharing one file.
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/wav-writer-" + std::to_string(::getpid()) + ".wav";
    const struct {
        uint64_t announcedBlocks;
        uint64_t playedBlocks;
    } cases[] = {{3, 3}, {5, 2}, {0, 1}, {2, 0}};
    std::vector<int16_t> block(735);
    // Computed in size_t and narrowed, so the values wrap modulo 65536; for example, i = 0 gives
    // -30000.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = int16_t(i * 89 - 30000);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.announcedBlocks) + " announced, " + std::to_string(c.playedBlocks) + " played");
        {
            AtomicFile file(path);
            ASSERT_TRUE(file.open());
            WavWriter wav(file);
            ASSERT_TRUE(wav.begin(c.announcedBlocks * 735));
            for (uint64_t i = 0; i < c.playedBlocks; ++i) wav.play(block.data(), block.size());
            ASSERT_TRUE(wav.finish());
            ASSERT_TRUE(file.commit()) << file.error();
        }
        std::ifstream in(path, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        // The header must follow the blocks played, not the announced count: {5, 2} gives 2 × 735
        // × 2 = 2940 data bytes.
        const uint32_t dataBytes = uint32_t(c.playedBlocks * 735 * 2);
        ASSERT_EQ(bytes.size(), 44u + dataBytes);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        // The RIFF size is 36 plus the data bytes, which is 4446 for three blocks.
        EXPECT_EQ(read32(bytes, 4), 36u + dataBytes);
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(read32(bytes, 24), 44100u);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(read32(bytes, 40), dataBytes);
        if (c.playedBlocks > 0) {
            // Samples are stored little-endian, low byte first.
            EXPECT_EQ(uint8_t(bytes[44]), uint8_t(uint16_t(block[0])));
            EXPECT_EQ(uint8_t(bytes[45]), uint8_t(uint16_t(block[0]) >> 8));
        }
    }
    ::unlink(path.c_str());
}

TEST(WavWriter, LongestRecordingFitsTheHeader) {
    // The RIFF size, 36 + 2 bytes per sample, is a 32-bit field.
    EXPECT_LE(36 + 2 * WavWriter::maxSamples, 0xFFFFFFFFull);
    // maxSamples is the largest count that fits: one sample more makes the RIFF size pass
    // 0xFFFFFFFF.
    EXPECT_GT(36 + 2 * (WavWriter::maxSamples + 1), 0xFFFFFFFFull);
    EXPECT_EQ(WavWriter::maxFrames, 2921746u);
}

}  // namespace
