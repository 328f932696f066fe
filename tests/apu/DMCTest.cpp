// The delta-modulation channel: rates, sample fetches through the memory map, the
// level and its stalls.
#include <gtest/gtest.h>

#include <vector>

#include "TestMachine.h"
#include "apu/APU_DMC.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// A machine whose program memory at $C000-$FFFF starts with `bytes` at `address`.
class DmcMachine {
public:
    // Each byte of `bytes` is written into the image at its distance from $C000, so `address` is
    // expected to lie in $C000-$FFFF. The result of `load` is kept in `loaded` so a test can
    // assert it before reading samples.
    explicit DmcMachine(uint16_t address = 0xC000, const std::vector<uint8_t>& bytes = {}) {
        const ImageLayout layout;
        std::vector<uint8_t> image = makeImage(layout);
        for (std::size_t i = 0; i < bytes.size(); ++i) image[prgOffset(layout, 1, address - 0xC000 + i)] = bytes[i];
        loaded = machine.load(image);
    }
    TestMachine machine;
    bool loaded = false;
    // Declared after `machine` so that the emulator exists when the channel is built from it.
    APU_DMC dmc{*machine.emulator, 44100.0};

    // Reads `samples` outputs and turns each one back into the channel level, checking on the way
    // that every output is an exact multiple of 48.
    std::vector<uint32_t> levels(int samples) {
        std::vector<uint32_t> result;
        for (int i = 0; i < samples; ++i) {
            const int32_t sample = dmc.nextSample();
            EXPECT_EQ(sample % 48, 0);
            result.push_back(uint32_t(sample / 48));
        }
        return result;
    }
};

TEST(DMC, RateIndexSetsTheBytePeriod) {
    struct Case {
        uint8_t value;
        int32_t rate;
        double byteFrequency;
        bool loop;
    };
    // The low four bits choose the rate and bit 6 sets `loop`: 0x4D and 0xF7 have bit 6 set, 0x00
    // and 0x0F do not. For 0x0F, `samplesPerByte` is 44100 / 4133, about 10.67.
    const Case cases[] = {
        {0x00, 3424, 522.0, false}, {0x0F, 432, 4133.0, false}, {0x4D, 680, 2628.0, true}, {0xF7, 1712, 1044.0, true},
    };
    for (const Case& c : cases) {
        DmcMachine m;
        m.dmc.writeRegister0(c.value);
        EXPECT_EQ(m.dmc.timer, c.rate);
        EXPECT_DOUBLE_EQ(m.dmc.samplesPerByte, 44100.0 / c.byteFrequency);
        EXPECT_EQ(m.dmc.loop, c.loop);
    }
}

TEST(DMC, AddressLengthAndDirectLoad) {
    DmcMachine m;
    m.dmc.outputLevel = 40;
    // The address is $C000 plus 64 per unit: $C000 + 0xFF * 64 = $FFC0. The write also moves
    // `currentAddress`, as the write of 0x00 back to $C000 shows.
    m.dmc.writeRegister2(0xFF);
    EXPECT_EQ(m.dmc.sampleAddress, 0xFFC0);
    EXPECT_EQ(m.dmc.currentAddress, 0xFFC0);
    m.dmc.writeRegister2(0x00);
    EXPECT_EQ(m.dmc.currentAddress, 0xC000);
    m.dmc.currentAddress = 0xC123;
    // The length is 16 per unit plus one: 0xFF * 16 + 1 = 4081, and 0x00 gives 1.
    m.dmc.writeRegister3(0xFF);
    EXPECT_EQ(m.dmc.sampleLength, 4081);
    EXPECT_EQ(m.dmc.bytesRemaining, 4081);
    EXPECT_EQ(m.dmc.currentAddress, 0xC123) << "a length write does not move the address";
    m.dmc.writeRegister3(0x00);
    EXPECT_EQ(m.dmc.bytesRemaining, 1);
    // Bit 7 is dropped from the loaded byte, giving 0x55, and a full eight bits are set up, while
    // the level of 40 stays as it was.
    m.dmc.writeRegister1(0xD5);
    EXPECT_EQ(m.dmc.shiftRegister, 0x55);
    EXPECT_EQ(m.dmc.bitsRemaining, 8);
    EXPECT_EQ(m.dmc.outputLevel, 40u);
}

TEST(DMC, ByteFFRaisesTheLevelOncePerSampleThenWaitsForTheBytePeriod) {
    DmcMachine m(0xC000, {0xFF, 0xFF});
    ASSERT_TRUE(m.loaded);
    m.dmc.writeRegister0(0x0F);  // 10.67 samples per byte
    m.dmc.writeRegister2(0x00);
    m.dmc.writeRegister3(0x01);
    // For the first 10 samples the level stays 0, and the first byte comes in at the 11th sample.
    // Each 1 bit then adds 2 per sample, up to 16. The level holds there until the second byte
    // period ends and the next byte's first bit gives 18. Two bytes out of 17 (0x01 * 16 + 1) have
    // been fetched, leaving 15.
    const std::vector<uint32_t> expected = {0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  2,
                                            4, 6,  8,  10, 12, 14, 16, 16, 16, 16, 18};
    EXPECT_EQ(m.levels(22), expected);
    EXPECT_EQ(m.dmc.currentAddress, 0xC002);
    EXPECT_EQ(m.dmc.bytesRemaining, 15);
}

TEST(DMC, ByteWithBitSevenClearStallsTheChannel) {
    DmcMachine m(0xC000, {0x55, 0xFF});
    m.dmc.writeRegister2(0x00);
    m.dmc.writeRegister3(0x01);
    // 0x55 is read lowest bit first, 1,0,1,0,...: 0→2→0→2 for seven bits. Because bit 7 is clear,
    // the channel stops with one bit left, and the level holds at 2 from then on.
    const std::vector<uint32_t> expected = {2, 0, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(m.levels(12), expected);
    for (int i = 0; i < 1000; ++i) m.dmc.nextSample();
    EXPECT_EQ(m.dmc.bitsRemaining, 1);
    EXPECT_EQ(m.dmc.currentAddress, 0xC001) << "no further byte is fetched";
    EXPECT_EQ(m.dmc.outputLevel, 2u);
}

TEST(DMC, LevelStaysWithinZeroTo126) {
    struct Case {
        uint8_t byte;
        uint32_t start;
        uint32_t end;
    };
    // From 124 and 120, eight rises are capped at 126. With 0x80 from 0, seven falls stay at 0 and
    // bit 7 lifts the level to 2. With 0xFE from 2, one fall to 0 is followed by seven rises to
    // 14.
    const Case cases[] = {{0xFF, 124, 126}, {0xFF, 120, 126}, {0x80, 0, 2}, {0xFE, 2, 14}};
    for (const Case& c : cases) {
        DmcMachine m(0xC000, {c.byte});
        m.dmc.outputLevel = c.start;
        m.dmc.writeRegister2(0x00);
        m.dmc.writeRegister3(0x01);
        m.levels(8);
        EXPECT_EQ(m.dmc.outputLevel, c.end) << int(c.byte);
    }
}

TEST(DMC, OneByteSampleIsFetchedButPlayedOnlyWithLoop) {
    // 0x4F is 0x0F with the loop bit added. With a one-byte length, only the looping run plays the
    // byte, ending at 8 * 2 = 16 and reloading the length of 1 and the address $C000.
    for (const bool loop : {false, true}) {
        DmcMachine m(0xC000, {0xFF});
        m.dmc.writeRegister0(loop ? 0x4F : 0x0F);  // fetch at the 11th sample
        m.dmc.writeRegister2(0x00);
        m.dmc.writeRegister3(0x00);
        const std::vector<uint32_t> levels = m.levels(18);
        EXPECT_EQ(levels.back(), loop ? 16u : 0u);
        EXPECT_EQ(m.dmc.bytesRemaining, loop ? 1 : 0);
        EXPECT_EQ(m.dmc.currentAddress, loop ? 0xC000 : 0xC001);
    }
}

TEST(DMC, SampleRunsPastFFFFIntoInternalRam) {
    // The 64 bytes from $FFC0 reach the cap of 126 after 64 * 8 samples, and the address then
    // wraps to $0000. The RAM byte 0xAA, read lowest bit first as 0,1,0,1, gives 124,126,124,126.
    // 81 - 65 leaves 16 bytes.
    DmcMachine m(0xFFC0, std::vector<uint8_t>(64, 0xFF));
    m.machine.emulator->busWrite(0x0000, 0xAA);
    m.dmc.writeRegister2(0xFF);
    m.dmc.writeRegister3(0x05);  // 81 bytes: $FFC0-$FFFF, then on from $0000
    m.levels(64 * 8);
    EXPECT_EQ(m.dmc.outputLevel, 126u);
    EXPECT_EQ(m.dmc.currentAddress, 0x0000);
    EXPECT_EQ(m.levels(4), (std::vector<uint32_t>{124, 126, 124, 126}));
    EXPECT_EQ(m.dmc.currentAddress, 0x0001);
    EXPECT_EQ(m.dmc.bytesRemaining, 16);
}

TEST(DMC, DirectLoadWithBitSevenStallsAfterOneBit) {
    DmcMachine m(0xC000, {0x00});  // a zero byte uses no bits
    m.dmc.writeRegister2(0x00);
    m.dmc.writeRegister3(0x01);
    m.levels(20);
    m.dmc.outputLevel = 10;
    const uint16_t address = m.dmc.currentAddress;
    // Bit 7 is dropped, so one 1 bit takes the level from 10 to 12 and the channel stops with
    // seven bits left. No byte is fetched from memory.
    m.dmc.writeRegister1(0x81);
    EXPECT_EQ(m.dmc.shiftRegister, 0x01);
    EXPECT_EQ(m.levels(5), (std::vector<uint32_t>{12, 12, 12, 12, 12}));
    EXPECT_EQ(m.dmc.bitsRemaining, 7);
    EXPECT_EQ(m.dmc.currentAddress, address);
}

TEST(DMC, EndedSampleHoldsItsLevel) {
    DmcMachine m(0xC000, {0xFF, 0xFF});
    m.dmc.writeRegister2(0x00);
    m.dmc.writeRegister3(0x00);
    m.dmc.outputLevel = 60;
    // The level is held at 60 for 500 samples, and only the single byte at $C000 is ever fetched.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(m.dmc.nextSample(), 60 * 48);
    EXPECT_EQ(m.dmc.currentAddress, 0xC001);
}

// A byte period ends only once the accumulator is past it, not at it.
TEST(DMC, BytePeriodEndsStrictlyPastItsLength) {
    DmcMachine m(0xC000, {0xFF});
    m.dmc.writeRegister2(0x00);
    m.dmc.writeRegister3(0x01);
    // Set after the register writes so that it replaces the rate-derived value. No bit plays in
    // the first four samples, and bits begin at the fifth.
    m.dmc.samplesPerByte = 4.0;
    EXPECT_EQ(m.levels(6), (std::vector<uint32_t>{0, 0, 0, 0, 2, 4}));
}

}  // namespace
