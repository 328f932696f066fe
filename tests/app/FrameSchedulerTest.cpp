// The frame scheduler with a real processor: interrupt timing, cycle budgets, the
// reset key and pacing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestMachine.h"
#include "cpu/CPU.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr double cyclesPerFrame = 262.0 * 341.0 / 3.0;

class FrameScheduler : public testing::Test {
protected:
    void start(const std::string& rom) {
        ASSERT_TRUE(m.loadFile(builtRom(rom)));
        testing::internal::CaptureStdout();
        m.powerOn();
        testing::internal::GetCapturedStdout();
    }
    uint8_t interrupts() { return m.emulator->busRead(0x0020); }
    TestMachine m;
};

TEST_F(FrameScheduler, RaisesTheInterruptOncePerFrame) {
    start("scheduler_nop");
    for (int frame = 1; frame <= 10; ++frame) {
        m.runFrames(1);
        EXPECT_EQ(interrupts(), frame);
    }
}

TEST_F(FrameScheduler, StatusReadOnLine241PreventsTheInterrupt) {
    // The first instruction of line 241 runs with the flag visible, reads $2002 and
    // so clears it before the scheduler looks.
    start("scheduler_poll");
    m.runFrames(10);
    EXPECT_EQ(interrupts(), 0);
}

TEST_F(FrameScheduler, FramesAverageTheirShareOfProcessorCycles) {
    start("scheduler_nop");
    m.runFrames(600);
    const double perFrame = double(m.emulator->cpu->totalCycles) / 600.0;
    EXPECT_NEAR(perFrame, cyclesPerFrame, 0.05);
    EXPECT_EQ(m.graphics.blits, 600);
    EXPECT_EQ(m.audio.blocks, 600);
}

TEST_F(FrameScheduler, EnablingTheInterruptDuringVerticalBlankRaisesIt) {
    start("scheduler_nop");
    m.runFrames(1);
    const uint8_t before = interrupts();
    PPU& ppu = *m.emulator->ppu;
    ppu.writeControl(0x00);
    ppu.vblank = true;
    ppu.nmiRaised = true;
    ppu.writeControl(0x80);  // enabling clears nmiRaised
    EXPECT_FALSE(ppu.nmiRaised);
    ppu.writeControl(0x80);  // already enabled: leaves it
    ppu.nmiRaised = true;
    ppu.writeControl(0x80);
    EXPECT_TRUE(ppu.nmiRaised);
    m.runFrames(1);
    EXPECT_EQ(interrupts(), before + 1);
}

TEST_F(FrameScheduler, BudgetsNotAboveZeroRunNothingButLinesAreStillDrawn) {
    start("scheduler_nop");
    m.runFrames(1);
    m.emulator->cycleTarget = -100000.0f;  // far ahead: lines 0-260 have nothing to run
    const uint32_t before = m.emulator->cpu->totalCycles;
    const uint8_t interruptsBefore = interrupts();
    m.runFrames(1);
    EXPECT_EQ(interrupts(), interruptsBefore) << "no instruction ran, so no interrupt was served";
    EXPECT_LT(m.emulator->cpu->totalCycles - before, 200u) << "only line 261 ran";
    EXPECT_EQ(m.graphics.blits, 2);
}

TEST_F(FrameScheduler, F1ResetsOncePerPress) {
    start("scheduler_nop");
    auto resetsDuring = [&](int frames) {
        testing::internal::CaptureStdout();
        m.runFrames(frames);
        const std::string out = testing::internal::GetCapturedStdout();
        int count = 0;
        for (std::size_t at = out.find("SOFT RESET!"); at != std::string::npos; at = out.find("SOFT RESET!", at + 1))
            ++count;
        return count;
    };
    m.keys.set(VirtualKey::F1, true);
    EXPECT_EQ(resetsDuring(5), 1);
    m.keys.set(VirtualKey::F1, false);
    EXPECT_EQ(resetsDuring(1), 0);
    m.keys.set(VirtualKey::F1, true);
    EXPECT_EQ(resetsDuring(3), 1);
}

struct PaceCase {
    int64_t ticksPerReading;  // at 1 MHz
    int64_t readingsPerFrame;
};

TEST_F(FrameScheduler, BusyWaitsUntilTheFrameHasLastedItsTime) {
    start("scheduler_nop");
    m.emulator->frameSeconds = 1.0f / 60.0f;
    const PaceCase cases[] = {
        {1000, 18},     // 1 ms per reading: 17 readings reach 16.67 ms, plus the fresh frameStart
        {100000, 2},    // a slow frame: one reading is already late, no waiting
    };
    for (const PaceCase& c : cases) {
        m.clock.stepTicks = c.ticksPerReading;
        m.runFrames(1);
        const int64_t before = m.clock.readings;
        m.runFrames(1);
        EXPECT_EQ(m.clock.readings - before, c.readingsPerFrame) << c.ticksPerReading << " ticks per reading";
        EXPECT_GE(m.emulator->elapsedSeconds, m.emulator->frameSeconds);
    }
}

TEST_F(FrameScheduler, ElapsedTimeNeverFallsBelowItsFloor) {
    start("scheduler_nop");
    m.clock.stepTicks = 0;
    m.emulator->updateElapsed();
    EXPECT_FLOAT_EQ(m.emulator->elapsedSeconds, 1e-7f);
}

}  // namespace
