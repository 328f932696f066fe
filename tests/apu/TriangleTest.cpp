// The triangle channel: period, linear and length counters, the 32-step wave.
#include <gtest/gtest.h>

#include <vector>

#include "apu/APU_Triangle.h"

using namespace parvex;

namespace {

// A triangle with timer `timer`, length index 1 (254) and the given $4008 value.
void start(APU_Triangle& triangle, int32_t timer, uint8_t control = 0x7F) {
    // Register 3 is written last because that write reloads the linear counter from the reload
    // value that register 0 has just set, while register 0 leaves the counter alone; writing it
    // first would load the old reload value.
    triangle.writeRegister0(control);
    triangle.writeRegister2(uint8_t(timer));
    // 0x08 puts 00001 in the top five bits, which is length index 1, and the timer's bits 8-10 go
    // in the low three, so timers up to 2047 fit; e.g. 0x5A5 writes 0xA5 to register 2 and 0x0D to
    // register 3.
    triangle.writeRegister3(uint8_t(0x08 | (timer >> 8)));
}

TEST(Triangle, PeriodIsTheUndividedClockOverTimerPlusOne) {
    struct Case {
        int32_t timer;
        double frequency;
    };
    // Each step rate is a whole number, so samplesPerStep must equal 44100 over exactly that
    // integer; timer 253 gives 44100/7046, about 6.259 samples per step, and timer 1 gives far
    // less than one.
    const Case cases[] = {{253, 7046.0}, {2047, 873.0}, {1, 894886.0}, {0x5A5, 1237.0}};
    for (const Case& c : cases) {
        APU_Triangle triangle(44100.0);
        start(triangle, c.timer);
        EXPECT_EQ(triangle.timer, c.timer);
        EXPECT_DOUBLE_EQ(triangle.samplesPerStep, 44100.0 / c.frequency) << c.timer;
    }
}

TEST(Triangle, RegisterWrites) {
    APU_Triangle triangle(44100.0);
    // 0xC5 sets the top bit, which is length halt, and leaves 0x45 in the low seven bits as the
    // reload value.
    triangle.writeRegister0(0xC5);
    EXPECT_TRUE(triangle.lengthHalt);
    EXPECT_EQ(triangle.linearReload, 0x45);
    EXPECT_EQ(triangle.linearCounter, 0) << "$4008 does not touch the counter";
    // For 0xFB, the top five bits 11111 are length index 31, which loads 30, and the low bits 011
    // become timer bits 8-10, giving 0x300; the same write reloads the linear counter to 0x45.
    triangle.writeRegister3(0xFB);
    EXPECT_EQ(triangle.lengthCounter, 30u);
    EXPECT_EQ(triangle.linearCounter, 0x45);
    EXPECT_EQ(triangle.timer, 0x300);
    triangle.writeRegister2(0x12);
    EXPECT_EQ(triangle.timer, 0x312);
    // A later register 3 write replaces only the timer's high bits and keeps the sequence position
    // and the accumulator, so the wave's phase carries across the write.
    triangle.sequencePos = 7;
    triangle.accumulator = 0.5;
    triangle.writeRegister3(0x02);
    EXPECT_EQ(triangle.timer, 0x212);
    EXPECT_EQ(triangle.sequencePos, 7);
    EXPECT_EQ(triangle.accumulator, 0.5);
    // Register 1 changes none of the checked fields.
    triangle.writeRegister1(0xFF);
    EXPECT_EQ(triangle.timer, 0x212);
    EXPECT_EQ(triangle.linearCounter, 0x45);
}

// Timer 1 asks for far more than one step per sample, yet the level moves one step per sample, so
// steps are capped at one per sample. nextSample returns the level times 64, hence the division,
// and the 33rd sample equals the first because the 32 steps wrap.
TEST(Triangle, FastTimersStepOncePerSampleThroughTheWholeSequence) {
    APU_Triangle triangle(44100.0);
        start(triangle, 1);
    std::vector<int32_t> levels;
    for (int i = 0; i < 33; ++i) levels.push_back(triangle.nextSample() / 64);
    // The first note starts at the bottom: its first step brings 1.
    const std::vector<int32_t> expected = {1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15, 15, 14,
                                           13, 12, 11, 10, 9, 8,  7,  6, 5, 4,  3,  2,  1,  0,  0,  1};
    EXPECT_EQ(levels, expected);
}

TEST(Triangle, SilencesHoldTheSequencePosition) {
    struct Case {
        const char* name;
        int32_t timer;
        uint32_t lengthCounter;
        int32_t linearCounter;
    };
    const Case cases[] = {
        {"timer 0", 0, 254, 127},
        {"length counter 0", 253, 0, 127},
        {"linear counter 0", 253, 254, 0},
    };
    for (const Case& c : cases) {
        APU_Triangle triangle(44100.0);
        start(triangle, c.timer);
        // Position 5 and a part-filled accumulator are planted so that any step taken, or any time
        // counted, while silent would show.
        triangle.sequencePos = 5;
        triangle.accumulator = 2.0;
        triangle.lengthCounter = c.lengthCounter;
        triangle.linearCounter = c.linearCounter;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(triangle.nextSample(), 0) << c.name;
        EXPECT_EQ(triangle.sequencePos, 5) << c.name;
        EXPECT_EQ(triangle.accumulator, 2.0) << c.name;
    }
}

TEST(Triangle, LinearCounterEndsTheNoteWhateverTheControlFlag) {
    for (const uint8_t control : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x03)}) {
        APU_Triangle triangle(44100.0);
        start(triangle, 1, control);
        // start's register 3 write reloads the counter to the low seven bits. Clocking it one time
        // fewer leaves 1 and the note still sounds; e.g. 0x03 reloads 3, and two clocks leave 1.
        // The next clock silences the note even with the top bit set, and further clocks keep the
        // counter at 0.
        const int32_t steps = control & 0x7F;
        for (int32_t i = 0; i < steps - 1; ++i) triangle.clockLinearCounter();
        EXPECT_NE(triangle.nextSample(), 0) << int(control);
        triangle.clockLinearCounter();
        EXPECT_EQ(triangle.linearCounter, 0);
        EXPECT_EQ(triangle.nextSample(), 0) << int(control);
        triangle.clockLinearCounter();
        EXPECT_EQ(triangle.linearCounter, 0) << "stays at 0";
    }
}

TEST(Triangle, ReloadZeroLeavesTheNoteSilent) {
    APU_Triangle triangle(44100.0);
        // 0x80 has a reload of 0, so the register 3 write leaves the linear counter at 0 and even
        // the first sample is silent.
        start(triangle, 1, 0x80);
    EXPECT_EQ(triangle.nextSample(), 0);
}

TEST(Triangle, Timer253GivesAbout220Hz) {
    APU_Triangle triangle(44100.0);
        start(triangle, 253);
    // Count full waves over one second: 32 steps of 6.259 samples each.
    int32_t previous = 0;
    int rises = 0;
    for (int i = 0; i < 44100; ++i) {
        const int32_t level = triangle.nextSample();
        // Each wave holds 0 for two steps and then rises, so a change from 0 to a positive level
        // marks one wave. 7046 steps a second over 32 steps gives about 220, and the tolerance of
        // 1 covers partial waves at either end.
        if (previous == 0 && level > 0) ++rises;
        previous = level;
    }
    EXPECT_NEAR(rises, 220, 1);
}

// A step is taken as soon as the accumulator reaches a whole step.
TEST(Triangle, StepsWhenTheAccumulatorReachesTheStep) {
    APU_Triangle triangle(44100.0);
    start(triangle, 253);
    // Forcing samplesPerStep to 4 makes the timing exact: level 1 first appears on the fourth
    // sample and level 2 on the eighth. A step that needed to pass 4, not reach it, would show
    // each one a sample later.
    triangle.samplesPerStep = 4.0;
    std::vector<int32_t> levels;
    for (int i = 0; i < 9; ++i) levels.push_back(triangle.nextSample() / 64);
    EXPECT_EQ(levels, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2, 2}));
}

}  // namespace
