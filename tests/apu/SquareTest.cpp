// The pulse channels: registers, period, envelope, sweep and the duty waveform.
#include <gtest/gtest.h>

#include <vector>

#include "apu/APU_Square.h"

using namespace parvex;

namespace {

struct FirstRegisterCase {
    uint8_t value;
    int32_t volume;
    bool constantVolume;
    double dutyFraction;
    bool lengthHalt;
};

TEST(Square, FirstRegisterDecodesDutyHaltConstantAndVolume) {
    // Bits 7-6 choose the duty (0→0.125, 1→0.25, 2→0.5, 3→0.75), bit 5 the halt, bit 4 constant
    // volume, and the low nibble the volume. For 0xE5 that is 0.75, halt, envelope mode, volume 5,
    // with a divider of 6.
    const FirstRegisterCase cases[] = {
        {0x00, 0, false, 0.125, false}, {0x3F, 15, true, 0.125, true}, {0x47, 7, false, 0.25, false},
        {0x9A, 10, true, 0.5, false},   {0xE5, 5, false, 0.75, true},  {0xBF, 15, true, 0.5, true},
    };
    for (const FirstRegisterCase& c : cases) {
        APU_Square pulse(0, 44100.0);
        pulse.envelopeLevel = 9;
        pulse.accumulator = 3.5;
        pulse.silentPhase = true;
        pulse.writeRegister0(c.value);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(pulse.volume, c.volume);
        EXPECT_EQ(pulse.envelopeDivider, c.volume + 1);
        EXPECT_EQ(pulse.constantVolume, c.constantVolume);
        EXPECT_EQ(pulse.dutyFraction, c.dutyFraction);
        EXPECT_EQ(pulse.lengthHalt, c.lengthHalt);
        // The waveform position and the envelope level stay.
        EXPECT_EQ(pulse.envelopeLevel, 9);
        EXPECT_EQ(pulse.accumulator, 3.5);
        EXPECT_TRUE(pulse.silentPhase);
    }
}

TEST(Square, TimerWritesKeepTheOtherHalfAndSetThePeriod) {
    struct Case {
        uint8_t low, high;
        int32_t timer;
        double frequency;
    };
    // The timer is (high & 7) << 8 | low, so 0xFA gives 0x234. The frequency is 1789772 / (timer +
    // 1) >> 4, so 253 gives 7046 >> 4 = 440 and 0 gives 111860.
    const Case cases[] = {
        {0xFD, 0x00, 253, 440.0}, {0x00, 0x00, 0, 111860.0}, {0xFF, 0x07, 2047, 54.0}, {0x34, 0xFA, 0x234, 197.0},
    };
    for (const Case& c : cases) {
        APU_Square pulse(1, 44100.0);
        // Setting bits 10-8 first lets the next assert show that the low-byte write keeps them.
        pulse.writeRegister3(0xFF);  // timer bits 10-8 all set first
        pulse.writeRegister2(c.low);
        EXPECT_EQ(pulse.timer, 0x700 | c.low);
        pulse.writeRegister3(c.high);
        EXPECT_EQ(pulse.timer, c.timer);
        EXPECT_DOUBLE_EQ(pulse.samplesPerPeriod, 44100.0 / c.frequency) << c.timer;
        pulse.writeRegister2(c.low ^ 0xFF);
        EXPECT_EQ(pulse.timer, (c.timer & 0x700) | (c.low ^ 0xFF));
    }
}

TEST(Square, FourthRegisterLoadsTheLengthCounterFromTheTable) {
    // Bits 7-3 index the table, and the low bits 0x05 become timer bits 10-8, which gives 0x500.
    const uint32_t expected[32] = {10,  254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                   12,  16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};
    APU_Square pulse(0, 44100.0);  // not enabled: loads all the same
    for (uint8_t index = 0; index < 32; ++index) {
        pulse.writeRegister3(uint8_t(index << 3 | 0x05));
        EXPECT_EQ(pulse.lengthCounter, expected[index]) << int(index);
        EXPECT_EQ(pulse.timer & 0x700, 0x500);
    }
}

TEST(Square, FourthRegisterRestartsTheEnvelopeOnlyWithoutConstantVolume) {
    APU_Square pulse(0, 44100.0);
    // 0x10 selects constant volume, so the $4003 write leaves the level at 4. In envelope mode the
    // write resets the level to 15 but leaves the divider at 2.
    pulse.writeRegister0(0x10);
    pulse.envelopeLevel = 4;
    pulse.envelopeDivider = 2;
    pulse.writeRegister3(0x08);
    EXPECT_EQ(pulse.envelopeLevel, 4);
    pulse.writeRegister0(0x00);
    pulse.envelopeDivider = 2;
    pulse.writeRegister3(0x08);
    EXPECT_EQ(pulse.envelopeLevel, 15);
    EXPECT_EQ(pulse.envelopeDivider, 2) << "the divider is not restarted";
}

// Envelope levels after each clock, starting right after $4000 then $4003.
struct EnvelopeCase {
    const char* name;
    uint8_t firstRegister;
    std::vector<int32_t> levels;
};

TEST(Square, EnvelopeDecaysAndLoops) {
    const EnvelopeCase cases[] = {
        {"volume 0 drops every clock", 0x00, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}},
        {"volume 0 looping wraps in the same step", 0x20, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 14}},
        {"volume 2: first step after 3, then every 2", 0x02, {15, 15, 14, 14, 13, 13, 12, 12, 11}},
        {"constant volume holds the level", 0x1F, {15, 15, 15, 15}},
    };
    for (const EnvelopeCase& c : cases) {
        APU_Square pulse(0, 44100.0);
        // Bit 4 is cleared first so that the $4003 write restarts the envelope, and only then is
        // the case's real value written.
        pulse.writeRegister0(c.firstRegister & 0xEF);
        pulse.writeRegister3(0x00);
        pulse.writeRegister0(c.firstRegister);
        std::vector<int32_t> levels;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            pulse.clockEnvelope();
            levels.push_back(pulse.envelopeLevel);
        }
        EXPECT_EQ(levels, c.levels) << c.name;
    }
}

struct SweepCase {
    const char* name;
    uint8_t index;
    int32_t timer;
    uint8_t sweepRegister;
    uint32_t lengthCounter;
    int32_t timerAfter;
    bool enabledAfter;
};

TEST(Square, SweepStepsWithinNineTo2047) {
    // Sweep period 1 (bits 6-4 = 0): the unit acts at the first clock.
    const SweepCase cases[] = {
        {"pulse 1 negates with one more", 0, 100, 0x89, 10, 49, true},
        {"pulse 2 negates exactly", 1, 100, 0x89, 10, 50, true},
        {"upward", 0, 1024, 0x81, 10, 1536, true},
        {"upward to 2047 is taken", 1, 1365, 0x81, 10, 2047, true},
        {"upward past 2047 switches off", 1, 1366, 0x81, 10, 1366, false},
        {"pulse 2 down to 9 is taken", 1, 18, 0x89, 10, 9, true},
        {"pulse 1 down to 8 switches off", 0, 18, 0x89, 10, 18, false},
        {"timer below 8 is left alone, sweep stays on", 1, 7, 0x81, 10, 7, true},
        {"shift 0 never changes", 0, 300, 0x80, 10, 300, true},
        {"zero length counter never changes", 0, 300, 0x81, 0, 300, true},
        {"disabled sweep never changes", 0, 300, 0x01, 10, 300, false},
        {"shift 3 negated, pulse 1", 0, 800, 0x8B, 10, 699, true},
    };
    for (const SweepCase& c : cases) {
        APU_Square pulse(c.index, 44100.0);
        pulse.writeRegister2(uint8_t(c.timer));
        pulse.writeRegister3(uint8_t(c.timer >> 8));
        pulse.lengthCounter = c.lengthCounter;
        pulse.writeRegister1(c.sweepRegister);
        pulse.clockSweep();
        EXPECT_EQ(pulse.timer, c.timerAfter) << c.name;
        EXPECT_EQ(pulse.sweepEnabled, c.enabledAfter) << c.name;
        // The expected period is recomputed from the resulting timer with the same integer
        // formula.
        EXPECT_DOUBLE_EQ(pulse.samplesPerPeriod, 44100.0 / double(1789772u / uint32_t(c.timerAfter + 1) >> 4))
            << c.name;
    }
}

TEST(Square, SweepRunsOnItsDividerAndStopsAtTheTop) {
    APU_Square pulse(1, 44100.0);
    pulse.writeRegister2(0x00);
    pulse.writeRegister3(0x04);  // timer 1024, length 10
    // Bits 6-4 = 2 give a divider of 3. The timer stays at 1024 for two clocks and becomes 1536 on
    // the third. The next target, 1536 + 768 = 2304, switches the sweep off.
    pulse.writeRegister1(0xA1);  // enabled, period 3, shift 1
    EXPECT_EQ(pulse.sweepDivider, 3);
    std::vector<int32_t> timers;
    for (int i = 0; i < 7; ++i) {
        pulse.clockSweep();
        timers.push_back(pulse.timer);
    }
    EXPECT_EQ(timers, (std::vector<int32_t>{1024, 1024, 1536, 1536, 1536, 1536, 1536}));
    EXPECT_FALSE(pulse.sweepEnabled) << "the target 2304 is out of range";
}

TEST(Square, SweepDividerWithShiftZeroCountsDownAndStays) {
    APU_Square pulse(0, 44100.0);
    pulse.writeRegister3(0x01);
    // With shift 0 the divider runs down to 0 and stays there, and the timer keeps the 0x100 set
    // by the $4003 write.
    pulse.writeRegister1(0xB0);  // period 4, shift 0
    for (int i = 0; i < 10; ++i) pulse.clockSweep();
    EXPECT_EQ(pulse.sweepDivider, 0);
    EXPECT_EQ(pulse.timer, 0x100);
}

// Share of silent samples over many periods, and the level while sounding.
TEST(Square, DutySetsTheSilentShare) {
    const double duties[4] = {0.125, 0.25, 0.5, 0.75};
    for (uint8_t duty = 0; duty < 4; ++duty) {
        APU_Square pulse(0, 44100.0);
        pulse.writeRegister0(uint8_t(duty << 6 | 0x3F));
        pulse.writeRegister2(0xFD);
        // 44100 / 440 gives 100.227 samples per period.
        pulse.writeRegister3(0x00);  // timer 253: 100.227 samples per period
        int silent = 0;
        const int samples = 44100;
        for (int i = 0; i < samples; ++i) {
            const int32_t level = pulse.nextSample();
            // The only levels allowed are 0 and 960, which is 15 * 64.
            ASSERT_TRUE(level == 0 || level == 960) << level;
            silent += level == 0;
        }
        EXPECT_NEAR(double(silent) / samples, duties[duty], 0.002) << int(duty);
    }
}

TEST(Square, WaveformStartsSoundingAndChangesPartAfterTheThreshold) {
    APU_Square pulse(0, 44100.0);
    pulse.writeRegister0(0xBF);  // duty 2, constant 15
    pulse.writeRegister2(0xFD);
    pulse.writeRegister3(0x00);
    std::vector<int32_t> levels;
    for (int i = 0; i < 102; ++i) levels.push_back(pulse.nextSample());
    // Each part is 50.11 samples long: 50 sounding, then 50 silent, then sounding.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(levels[i], 960) << i;
    for (int i = 50; i < 100; ++i) EXPECT_EQ(levels[i], 0) << i;
    EXPECT_EQ(levels[100], 960);
}

TEST(Square, TimerZeroAlternatesEverySample) {
    APU_Square pulse(1, 44100.0);
    pulse.writeRegister0(0xBF);
    pulse.writeRegister2(0x00);
    pulse.writeRegister3(0x00);
    // At timer 0 a period is 44100 / 111860, under one sample, so the level flips on every sample,
    // starting silent.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pulse.nextSample(), i % 2 == 0 ? 0 : 960) << i;
}

TEST(Square, ZeroLengthCounterIsSilentAndHoldsThePosition) {
    APU_Square pulse(0, 44100.0);
    pulse.writeRegister0(0xBF);
    pulse.writeRegister2(0xFD);
    pulse.writeRegister3(0x00);
    for (int i = 0; i < 10; ++i) pulse.nextSample();
    pulse.lengthCounter = 0;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pulse.nextSample(), 0);
    // The ten sounding samples move the accumulator by 1 each, and the ten silent ones leave it at
    // 10.0.
    EXPECT_EQ(pulse.accumulator, 10.0);
}

TEST(Square, EnvelopeModeOutputsTheLevel) {
    APU_Square pulse(0, 44100.0);
    pulse.writeRegister0(0x83);  // duty 2, envelope, volume 3
    pulse.writeRegister2(0xFD);
    pulse.writeRegister3(0x00);
    // The output is the envelope level times 64. Volume 3 gives a divider of 4, so four clocks
    // bring the level down to 14.
    EXPECT_EQ(pulse.nextSample(), 15 * 64);
    for (int i = 0; i < 4; ++i) pulse.clockEnvelope();
    EXPECT_EQ(pulse.nextSample(), 14 * 64);
}

// The part changes only once the accumulator is past the threshold, not at it.
TEST(Square, PartChangesStrictlyPastTheThreshold) {
    APU_Square pulse(0, 44100.0);
    pulse.writeRegister0(0xBF);
    pulse.writeRegister3(0x00);
    // At duty 0.5 this gives a threshold of 4: four sounding samples, then four silent ones.
    pulse.samplesPerPeriod = 8.0;  // parts of exactly 4 samples
    std::vector<int32_t> levels;
    for (int i = 0; i < 10; ++i) levels.push_back(pulse.nextSample() / 960);
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
}

}  // namespace
