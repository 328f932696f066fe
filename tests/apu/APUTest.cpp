// The audio unit: register map, $4015, frame sequencer, mix and the output stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "TestMachine.h"
#include "apu/APU.h"
#include "apu/APU_DMC.h"
#include "apu/APU_Noise.h"
#include "apu/APU_Square.h"
#include "apu/APU_Triangle.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Every test starts from a machine loaded with the default image layout.
class ApuTest : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(m.load(makeImage(ImageLayout{}))); }
    APU& apu() { return *m.emulator->apu; }
    // The casts depend on the channel order 0 and 1 pulse, 2 triangle, 3 noise and 4 DMC, which
    // ChannelsStartAsTheyShould checks with dynamic_cast.
    APU_Square& pulse(int i) { return static_cast<APU_Square&>(*apu().channels[i]); }
    APU_Triangle& triangle() { return static_cast<APU_Triangle&>(*apu().channels[2]); }
    APU_Noise& noise() { return static_cast<APU_Noise&>(*apu().channels[3]); }
    APU_DMC& dmc() { return static_cast<APU_DMC&>(*apu().channels[4]); }
    void write(uint16_t address, uint8_t value) { m.emulator->busWrite(address, value); }
    // The block of the next frame.
    std::vector<int16_t> frame() {
        apu().runFrame();
        return {apu().sampleBlock, apu().sampleBlock + APU::samplesPerFrame};
    }
    TestMachine m;
};

TEST_F(ApuTest, ChannelsStartAsTheyShould) {
    EXPECT_NE(dynamic_cast<APU_Square*>(apu().channels[0].get()), nullptr);
    EXPECT_EQ(pulse(0).index, 0);
    EXPECT_EQ(pulse(1).index, 1);
    EXPECT_NE(dynamic_cast<APU_Triangle*>(apu().channels[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<APU_Noise*>(apu().channels[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<APU_DMC*>(apu().channels[4].get()), nullptr);
    // Every channel, whatever its kind, starts from the same shared defaults.
    for (const auto& channel : apu().channels) {
        EXPECT_EQ(channel->volume, 6);
        EXPECT_EQ(channel->envelopeDivider, 0);
        EXPECT_FALSE(channel->enabled);
        EXPECT_EQ(channel->sampleRate, 44100.0);
        EXPECT_EQ(channel->accumulator, 0.0);
    }
    EXPECT_EQ(noise().shiftRegister, 1u);
    EXPECT_EQ(apu().status, 0);
    EXPECT_EQ(apu().frameStep, 0);
    EXPECT_EQ(m.emulator->busRead(0x4015), 0);
}

TEST_F(ApuTest, RegisterMapReachesTheRightChannelAndRegister) {
    struct Case {
        uint16_t address;
        uint8_t value;
        int32_t (*field)(ApuTest&);
        int32_t expected;
    };
    // The writes run in order and build on each other. $4003's low bits join the earlier 0x34 to
    // give 0x534, and $400B reloads the linear counter from the 0x1E stored by $4008 (0x9E without
    // bit 7). For the sample registers, 0xC000 + 2 × 64 = 0xC080 and 3 × 16 + 1 = 49.
    const Case cases[] = {
        {0x4000, 0x0B, [](ApuTest& t) { return t.pulse(0).volume; }, 11},
        {0x4001, 0x87, [](ApuTest& t) { return t.pulse(0).sweepShift; }, 7},
        {0x4002, 0x34, [](ApuTest& t) { return t.pulse(0).timer; }, 0x34},
        {0x4003, 0x05, [](ApuTest& t) { return t.pulse(0).timer; }, 0x534},
        {0x4004, 0x0C, [](ApuTest& t) { return t.pulse(1).volume; }, 12},
        {0x4005, 0x86, [](ApuTest& t) { return t.pulse(1).sweepShift; }, 6},
        {0x4006, 0x21, [](ApuTest& t) { return t.pulse(1).timer; }, 0x21},
        {0x4007, 0x50, [](ApuTest& t) { return int32_t(t.pulse(1).lengthCounter); }, 60},
        {0x4008, 0x9E, [](ApuTest& t) { return t.triangle().linearReload; }, 0x1E},
        {0x400A, 0x77, [](ApuTest& t) { return t.triangle().timer; }, 0x77},
        {0x400B, 0x02, [](ApuTest& t) { return t.triangle().linearCounter; }, 0x1E},
        {0x400C, 0x1D, [](ApuTest& t) { return t.noise().volume; }, 13},
        {0x400E, 0x0A, [](ApuTest& t) { return t.noise().timer; }, 190},
        {0x400F, 0x20, [](ApuTest& t) { return int32_t(t.noise().lengthCounter); }, 40},
        {0x4010, 0x0D, [](ApuTest& t) { return t.dmc().timer; }, 680},
        {0x4011, 0x7F, [](ApuTest& t) { return int32_t(t.dmc().shiftRegister); }, 0x7F},
        {0x4012, 0x02, [](ApuTest& t) { return int32_t(t.dmc().sampleAddress); }, 0xC080},
        {0x4013, 0x03, [](ApuTest& t) { return t.dmc().sampleLength; }, 49},
    };
    for (const Case& c : cases) {
        write(c.address, c.value);
        EXPECT_EQ(c.field(*this), c.expected) << std::hex << c.address;
    }
    // The last pulse 1 write was 0x0B, so volume 11 shows that pulse 2's registers did not touch
    // it.
    EXPECT_EQ(pulse(0).volume, 11) << "pulse 2's writes stay off pulse 1";
}

// Every byte value is written to $400D and $4009. Afterwards each noise and triangle field still
// holds what the other registers set.
TEST_F(ApuTest, Writes400DAnd4009ChangeNothingHeard) {
    write(0x4015, 0x0C);
    write(0x400C, 0x1F);
    write(0x400E, 0x00);
    write(0x400F, 0x08);
    write(0x4008, 0x7F);
    write(0x400A, 0x40);
    write(0x400B, 0x08);
    for (int value = 0; value < 256; ++value) {
        write(0x400D, uint8_t(value));
        write(0x4009, uint8_t(value));
    }
    EXPECT_EQ(noise().volume, 15);
    EXPECT_EQ(noise().timer, 2);
    EXPECT_EQ(noise().lengthCounter, 254u);
    EXPECT_EQ(triangle().timer, 0x40);
    EXPECT_EQ(triangle().linearReload, 0x7F);
    EXPECT_EQ(triangle().lengthCounter, 254u);
}

TEST_F(ApuTest, StatusReadsBackTheLastWriteAndSetsTheEnables) {
    // The length counter is non-zero here, yet $4015 still reads back only the last value written
    // to it.
    write(0x4003, 0x08);  // length counters do not show in $4015
    for (const uint8_t value : {uint8_t(0xFF), uint8_t(0x1F), uint8_t(0x00), uint8_t(0x15), uint8_t(0xEA)}) {
        write(0x4015, value);
        EXPECT_EQ(m.emulator->busRead(0x4015), value);
        EXPECT_EQ(m.emulator->busRead(0x4015), value) << "the read has no side effect";
        // Bit i of the written value enables channel i.
        for (int i = 0; i < APU::channelCount; ++i) EXPECT_EQ(apu().channels[i]->enabled, (value >> i & 1) != 0);
    }
}

TEST_F(ApuTest, FrameSequencerHalfFramesAlternateTwoAndOne) {
    write(0x4015, 0x01);
    write(0x4003, 0x08);  // length 254, halt clear
    write(0x4008, 0x7F);
    write(0x400B, 0x08);  // linear counter 127
    std::vector<int32_t> lengthSteps;
    std::vector<int32_t> linearSteps;
    std::vector<int32_t> frameSteps;
    // A frame runs three sequencer steps with a half-frame on every other one, so counters drop by
    // two and then one in turn, and frameStep grows by 3.
    for (int frame = 0; frame < 6; ++frame) {
        const uint32_t length = pulse(0).lengthCounter;
        const int32_t linear = triangle().linearCounter;
        apu().runFrame();
        lengthSteps.push_back(int32_t(length - pulse(0).lengthCounter));
        linearSteps.push_back(linear - triangle().linearCounter);
        frameSteps.push_back(apu().frameStep);
    }
    EXPECT_EQ(lengthSteps, (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(linearSteps, (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(frameSteps, (std::vector<int32_t>{3, 6, 9, 12, 15, 18}));
}

// $4015 is never written, so both channels stay disabled. Their envelopes are still clocked over
// the six steps of two frames.
TEST_F(ApuTest, EnvelopesRunOnDisabledChannelsAtEveryStep) {
    write(0x4000, 0x00);
    write(0x4003, 0x08);
    write(0x400C, 0x01);
    write(0x400F, 0x08);
    for (int i = 0; i < 2; ++i) apu().runFrame();
    EXPECT_EQ(pulse(0).envelopeLevel, 9);
    EXPECT_EQ(noise().envelopeLevel, 9);
}

TEST_F(ApuTest, SweepRunsAtHalfFrameSteps) {
    write(0x4015, 0x02);
    write(0x4006, 0x00);
    // The high byte's low three bits make 0x200, which is 512.
    write(0x4007, 0x0A);  // timer 512
    write(0x4005, 0x81);  // up, shift 1, every half-frame step
    std::vector<int32_t> timers;
    for (int frame = 0; frame < 4; ++frame) {
        apu().runFrame();
        timers.push_back(pulse(1).timer);
    }
    // Each half-frame step adds timer >> 1. The first frame's two steps give 512, then 768, then
    // 1152, and the second frame's one step gives 1728. The timer then holds, and the sweep is
    // found disabled.
    EXPECT_EQ(timers, (std::vector<int32_t>{1152, 1728, 1728, 1728}));
    EXPECT_FALSE(pulse(1).sweepEnabled);
}

TEST_F(ApuTest, DisableEmptiesTheLengthCounterOnlyAtTheNextHalfFrame) {
    const std::vector<int16_t> silence(APU::samplesPerFrame, 0);
    write(0x4000, 0x9F);  // length counter running
    write(0x4002, 0xFD);

    // Cleared over a frame: the length counter is gone, and stays gone after re-enabling.
    write(0x4015, 0x01);
    write(0x4003, 0x08);
    write(0x4015, 0x00);
    // A disable leaves the counter alone until the next half-frame step empties it.
    EXPECT_EQ(pulse(0).lengthCounter, 254u) << "not at the write";
    EXPECT_EQ(frame(), silence);
    EXPECT_EQ(pulse(0).lengthCounter, 0u);
    write(0x4015, 0x01);
    EXPECT_EQ(frame(), silence);

    // Set again before the next half-frame step: the counter is intact and it sounds.
    write(0x4003, 0x08);
    write(0x4015, 0x00);
    write(0x4015, 0x01);
    const std::vector<int16_t> block = frame();
    // Two half-frame steps in the frame take 254 to 252.
    EXPECT_EQ(pulse(0).lengthCounter, 252u);
    // 6720 is the level that volume-15 pulse 1 gives on its own.
    EXPECT_NE(std::count(block.begin(), block.end(), int16_t(6720)), 0);
}

TEST_F(ApuTest, PulseAloneAtVolume15Gives6720OrSilence) {
    write(0x4015, 0x01);
    write(0x4000, 0xBF);
    write(0x4002, 0xFD);
    write(0x4003, 0x00);
    const std::vector<int16_t> block = frame();
    // Only two levels occur, and roughly half of the 735 samples are high.
    EXPECT_EQ(std::set<int16_t>(block.begin(), block.end()), (std::set<int16_t>{0, 6720}));
    EXPECT_NEAR(std::count(block.begin(), block.end(), int16_t(6720)), 735 / 2, 30);
}

TEST_F(ApuTest, DisabledChannelIsNotAskedAndDoesNotAdvance) {
    write(0x4000, 0xBF);
    write(0x4002, 0xFD);
    write(0x4003, 0x00);
    EXPECT_EQ(frame(), std::vector<int16_t>(APU::samplesPerFrame, 0));
    // The accumulator still at 0 shows that the disabled channel was never stepped.
    EXPECT_EQ(pulse(0).accumulator, 0.0);
}

// Sums past 4681 would wrap in 16 bits; they clip at the top instead.
TEST_F(ApuTest, MixSaturatesInsteadOfWrapping) {
    struct Case {
        uint32_t dmcLevel;
        bool pulses;
        int16_t expected;
    };
    // Each DMC level adds 336, so 2 gives 672 and 96 gives 32256, while 98 (32928) clips to 32767.
    // With both pulses, 40 × 336 + 2 × 6720 = 26880, and 60 gives 33600, which clips.
    const Case cases[] = {
        {0, false, 0},         {2, false, 672},       {96, false, 32256},  {98, false, 32767},
        {126, false, 32767},   {40, true, 26880},     {60, true, 32767},   {126, true, 32767},
    };
    for (const Case& c : cases) {
        dmc().outputLevel = c.dmcLevel;
        write(0x4015, c.pulses ? 0x13 : 0x10);
        write(0x4000, 0x3F);  // duty 0: the first sample sounds
        write(0x4004, 0x3F);
        write(0x4002, 0xFD);
        write(0x4006, 0xFD);
        write(0x4003, 0x00);
        write(0x4007, 0x00);
        // Resetting the phase makes each case's first sample begin in the sounding half of the
        // pulses.
        pulse(0).accumulator = pulse(1).accumulator = 0.0;
        pulse(0).silentPhase = pulse(1).silentPhase = false;
        const std::vector<int16_t> block = frame();
        EXPECT_EQ(block[0], c.expected) << c.dmcLevel << (c.pulses ? " with both pulses" : "");
    }
}

TEST_F(ApuTest, EveryFramePlaysOneBlock) {
    write(0x4015, 0x01);
    write(0x4000, 0xBF);
    write(0x4002, 0xFD);
    write(0x4003, 0x00);
    // Going through runFrames opens the stream once and then hands over one 735-sample block per
    // frame.
    m.runFrames(3);
    EXPECT_EQ(m.audio.opens, 1);
    EXPECT_EQ(m.audio.blocks, 3);
    ASSERT_EQ(m.audio.samples.size(), 3u * 735u);
    // The last block delivered matches the APU's current sampleBlock sample for sample.
    EXPECT_EQ(std::vector<int16_t>(m.audio.samples.end() - 735, m.audio.samples.end()),
              std::vector<int16_t>(apu().sampleBlock, apu().sampleBlock + 735));
}

TEST(ApuStream, WithoutAStreamBlocksAreMixedAndDropped) {
    TestMachine m;
    m.audio.available = false;
    const std::vector<uint8_t> image = makeImage(ImageLayout{});
    // A separate Machine on the same fake window and host, built after the fake audio was made
    // unavailable.
    Machine machine(m.window, m.host, 0.0f);
    ASSERT_FALSE(machine.insert(image.data(), image.size()));
    Emulator& emulator = machine.emulator();
    APU& apu = *emulator.apu;
    EXPECT_FALSE(apu.streamOpened);
    emulator.busWrite(0x4015, 0x01);
    emulator.busWrite(0x4000, 0xBF);
    emulator.busWrite(0x4003, 0x00);
    apu.runFrame();
    // The fake audio records the open attempts, but no block is delivered without a stream.
    EXPECT_EQ(m.audio.opens, 2);
    EXPECT_EQ(m.audio.blocks, 0);
    // Mixing still ran: pulse samples at 6720 are in the block that was dropped.
    EXPECT_NE(std::count(apu.sampleBlock, apu.sampleBlock + 735, int16_t(6720)), 0);
}

}  // namespace
