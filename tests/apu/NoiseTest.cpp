// The noise channel: registers, envelope, period table and the feedback register.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "apu/APU_Noise.h"

using namespace parvex;

namespace {

// Enabled at constant volume 15, clocking the shift register once per output sample.
void start(APU_Noise& noise, bool shortMode) {
    // 0x1F selects constant volume 15, the 0x08 write loads the length counter, and forcing
    // `samplesPerShift` to 1.0 makes each `nextSample` clock the register exactly once.
    noise.enabled = true;
    noise.writeRegister0(0x1F);
    noise.writeRegister1(shortMode ? 0x80 : 0x00);
    noise.writeRegister2(0x08);
    noise.samplesPerShift = 1.0;
}

TEST(Noise, PeriodTableGivesTheShiftRate) {
    struct Case {
        uint8_t value;
        int32_t timer;
        double frequency;
        bool shortMode;
    };
    // The low four bits index the period table and bit 7 selects short mode. The asserts after the
    // write show that the shift register and the accumulator position are both left alone.
    const Case cases[] = {
        {0x00, 2, 37286.0, false}, {0x0F, 2034, 54.0, false}, {0x88, 101, 1096.0, true}, {0xF4, 32, 3389.0, true},
    };
    for (const Case& c : cases) {
        APU_Noise noise(44100.0);
        noise.shiftRegister = 0x1234;
        noise.shiftAccumulator = 0.25;
        noise.writeRegister1(c.value);
        EXPECT_EQ(noise.timer, c.timer);
        EXPECT_DOUBLE_EQ(noise.samplesPerShift, 44100.0 / c.frequency);
        EXPECT_EQ(noise.shortMode, c.shortMode);
        EXPECT_EQ(noise.shiftRegister, 0x1234u);
        EXPECT_EQ(noise.shiftAccumulator, 0.25);
    }
}

TEST(Noise, RegisterWrites) {
    APU_Noise noise(44100.0);
    noise.envelopeLevel = 3;
    // 0xE9 gives volume 9 from the low nibble, envelope mode with bit 4 clear, and a length halt
    // from bit 5. Unlike the pulse channel, the divider takes the volume itself, not volume plus
    // one.
    noise.writeRegister0(0xE9);
    EXPECT_EQ(noise.volume, 9);
    EXPECT_EQ(noise.envelopeDivider, 9) << "the same value, not one more";
    EXPECT_FALSE(noise.constantVolume);
    EXPECT_TRUE(noise.lengthHalt);
    EXPECT_EQ(noise.envelopeLevel, 3);
    // Bits 7-3 index the length table: 0xF7 >> 3 = 30 loads 32, and 0x18 >> 3 = 3 loads 2. In
    // envelope mode the level restarts at 15.
    noise.writeRegister2(0xF7);
    EXPECT_EQ(noise.lengthCounter, 32u);
    EXPECT_EQ(noise.envelopeLevel, 15);
    noise.writeRegister0(0x10);
    noise.envelopeLevel = 6;
    noise.writeRegister2(0x18);
    EXPECT_EQ(noise.lengthCounter, 2u);
    EXPECT_EQ(noise.envelopeLevel, 6) << "constant volume keeps the level";
    // The asserts show that this write leaves both the length counter and the timer unchanged.
    noise.writeRegister3(0xFF);
    EXPECT_EQ(noise.lengthCounter, 2u);
    EXPECT_EQ(noise.timer, 0);
}

TEST(Noise, VolumeZeroEnvelopeStandsStill) {
    APU_Noise noise(44100.0);
    noise.writeRegister0(0x00);
    noise.writeRegister2(0x00);
    // With volume 0 the divider keeps counting down below zero and is never reloaded, so after 200
    // clocks it is -200 and the level has not moved.
    for (int i = 0; i < 200; ++i) noise.clockEnvelope();
    EXPECT_EQ(noise.envelopeLevel, 15);
    EXPECT_EQ(noise.envelopeDivider, -200);
}

TEST(Noise, LoopingEnvelopeFallsEveryVolumeClocksAndWraps) {
    APU_Noise noise(44100.0);
    // 0x2F sets looping with volume 15, so the level falls every 15 clocks. After 14 falls, at
    // clock 210, it is 1 at clock 224, and the fall at clock 225 goes from 0 to 15 in one step.
    noise.writeRegister0(0x2F);
    noise.writeRegister2(0x00);
    std::vector<int> fallsAt;
    int32_t level = noise.envelopeLevel;
    for (int clock = 1; clock <= 240; ++clock) {
        noise.clockEnvelope();
        if (noise.envelopeLevel != level) fallsAt.push_back(clock);
        level = noise.envelopeLevel;
        if (clock == 224) {
            EXPECT_EQ(level, 1);
        }
        if (clock == 225) {
            EXPECT_EQ(level, 15) << "0 wraps to 15 in the same step";
        }
    }
    std::vector<int> expected;
    for (int clock = 15; clock <= 240; clock += 15) expected.push_back(clock);
    EXPECT_EQ(fallsAt, expected);
}

TEST(Noise, NonLoopingEnvelopeStopsAtZero) {
    APU_Noise noise(44100.0);
    // With volume 1 the divider reloads to 1, so the level falls on every clock, reaching 0 after
    // 15 clocks, and without looping it stays there.
    noise.writeRegister0(0x01);
    noise.writeRegister2(0x00);
    for (int i = 0; i < 15; ++i) noise.clockEnvelope();
    EXPECT_EQ(noise.envelopeLevel, 0);
    for (int i = 0; i < 5; ++i) noise.clockEnvelope();
    EXPECT_EQ(noise.envelopeLevel, 0);
}

struct SequenceCase {
    bool shortMode;
    int firstOneAfter;
    int period;
};

// Lets gtest print a case by its mode in failure messages.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << (c.shortMode ? "short mode" : "normal mode"); }

class NoiseSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(NoiseSequence, FirstOneBitAndRepeatLength) {
    const SequenceCase& c = GetParam();
    APU_Noise noise(44100.0);
    start(noise, c.shortMode);
    int firstOne = 0;
    int period = 0;
    // The outputs can only be 0 or 480, which is 15 * 32. The period is the clock at which the low
    // 15 bits come back to 1: 32767 clocks in normal mode and 93 in short mode.
    for (int clock = 1; clock <= 40000 && period == 0; ++clock) {
        const int32_t level = noise.nextSample();
        EXPECT_TRUE(level == 0 || level == 480);
        if (firstOne == 0 && level == 480) firstOne = clock;
        if ((noise.shiftRegister & 0x7FFF) == 1) period = clock;
    }
    EXPECT_EQ(firstOne, c.firstOneAfter);
    EXPECT_EQ(period, c.period);
}

// The generator names the instances Short and Normal.
INSTANTIATE_TEST_SUITE_P(Noise, NoiseSequence,
                         testing::Values(SequenceCase{false, 14, 32767}, SequenceCase{true, 9, 93}),
                         [](const auto& info) { return info.param.shortMode ? "Short" : "Normal"; });

TEST(Noise, SwitchingModeKeepsTheRegister) {
    APU_Noise noise(44100.0);
    start(noise, false);
    for (int i = 0; i < 20; ++i) noise.nextSample();
    const uint32_t before = noise.shiftRegister;
    // The mode write recomputes `samplesPerShift`, so it is forced back to 1.0 before the next
    // clock.
    noise.writeRegister1(0x80);
    EXPECT_EQ(noise.shiftRegister, before);
    noise.samplesPerShift = 1.0;
    noise.nextSample();
    // In short mode the new bit is bit 14 XOR bit 8 of the previous register, shifted in at the
    // bottom.
    const uint32_t feedback = (before >> 14 ^ before >> 8) & 1;
    EXPECT_EQ(noise.shiftRegister, before << 1 | feedback);
}

TEST(Noise, SilentWithoutLengthOrEnableAndHoldsTheRegister) {
    APU_Noise noise(44100.0);
    start(noise, false);
    for (int i = 0; i < 20; ++i) noise.nextSample();
    const uint32_t before = noise.shiftRegister;
    // Both a cleared enable and a zero length counter give 0, and the register does not advance in
    // either case.
    noise.enabled = false;
    EXPECT_EQ(noise.nextSample(), 0);
    noise.enabled = true;
    noise.lengthCounter = 0;
    EXPECT_EQ(noise.nextSample(), 0);
    EXPECT_EQ(noise.shiftRegister, before);
}

TEST(Noise, EnvelopeLevelScalesTheOutput) {
    APU_Noise noise(44100.0);
    start(noise, false);
    noise.writeRegister0(0x05);  // envelope mode
    noise.writeRegister2(0x08);
    // Set after the 0x08 write, which restarts the envelope at 15. As in the normal sequence, the
    // first 1 bit comes at the 14th clock, where the output is 7 * 32.
    noise.envelopeLevel = 7;
    for (int i = 0; i < 13; ++i) EXPECT_EQ(noise.nextSample(), 0);
    EXPECT_EQ(noise.nextSample(), 7 * 32);
}

}  // namespace
