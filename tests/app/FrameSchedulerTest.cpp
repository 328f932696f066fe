// The frame scheduler with a real processor: interrupt timing, cycle budgets, the
// reset key and pacing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "cpu/CPU.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Line 261 aims the frame at 262 x 341/3 cycles from where the rebase left the
// counters, and the rebase's fraction is not carried past it: frames settle at 29780.
constexpr double cyclesPerFrame = 29780.0;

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
        EXPECT_EQ(m.emulator->busRead(0x0022) & 0x80, 0x80) << "the handler runs in vertical blank";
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
    EXPECT_NEAR(perFrame, cyclesPerFrame, 0.5);
    EXPECT_EQ(m.screen.frames, 600u);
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
    // Normally the interrupt handler runs during line 241 and sees the flag set. With
    // the processor far ahead, only line 241's first slice and line 261 run: the
    // interrupt raised on 241 is served on 261, after the flag was cleared.
    start("scheduler_nop");
    m.runFrames(2);
    ASSERT_EQ(m.emulator->busRead(0x0022) & 0x80, 0x80);
    m.emulator->cycleTarget = -100000.0f;
    m.runFrames(1);
    EXPECT_EQ(interrupts(), 3);
    EXPECT_EQ(m.emulator->busRead(0x0022) & 0x80, 0) << "served on line 261";
    EXPECT_EQ(m.screen.frames, 3u) << "every line was still drawn and the frame presented";
    m.runFrames(1);
    EXPECT_EQ(m.emulator->busRead(0x0022) & 0x80, 0x80) << "back to normal";
}

TEST_F(FrameScheduler, TheResetKeyResetsOncePerPress) {
    start("scheduler_nop");
    auto resetsDuring = [&](int frames, bool resetHeld) {
        testing::internal::CaptureStdout();
        m.runFrames(frames, resetHeld);
        const std::string out = testing::internal::GetCapturedStdout();
        int count = 0;
        for (std::size_t at = out.find("SOFT RESET!"); at != std::string::npos; at = out.find("SOFT RESET!", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(resetsDuring(5, true), 1);
    EXPECT_EQ(resetsDuring(1, false), 0);
    EXPECT_EQ(resetsDuring(3, true), 1);
}

struct PaceCase {
    const char* name;
    float frameSeconds;
    int64_t ticksPerReading;  // at 1 MHz
    std::vector<uint32_t> waits;  // milliseconds, in order
    int64_t readingsPerFrame;
};

// The counter decides when a frame ends; waits (which move the fake clock on by the
// time waited) fill all but the frame's last 2 ms, in whole milliseconds.
TEST_F(FrameScheduler, WaitsUntilTheLastStretchThenPollsTheCounter) {
    start("scheduler_nop");
    const PaceCase cases[] = {
        // 1 ms gone: 13 ms waited leave 1.67 ms, polled at 16 and 17 ms; and the fresh frameStart.
        {"millisecondReadings", 1.0f / 60.0f, 1000, {13}, 5},
        // 0.1 ms gone: 14 ms waited leave 2.47 ms, one more leaves 1.37 ms, polled in 14 readings.
        {"fineReadings", 1.0f / 60.0f, 100, {14, 1}, 18},
        // A slow frame is already late at its first reading: no wait at all.
        {"lateFrame", 1.0f / 60.0f, 100000, {}, 2},
        // Headless runs are not paced at all.
        {"unpaced", 0.0f, 1000, {}, 2},
    };
    for (const PaceCase& c : cases) {
        m.emulator->frameSeconds = c.frameSeconds;
        m.clock.stepTicks = c.ticksPerReading;
        m.runFrames(1);
        m.clock.waits.clear();
        const int64_t before = m.clock.readings;
        m.runFrames(1);
        EXPECT_EQ(m.clock.readings - before, c.readingsPerFrame) << c.name;
        EXPECT_EQ(m.clock.waits, c.waits) << c.name;
        EXPECT_GE(m.emulator->elapsedSeconds, m.emulator->frameSeconds) << c.name;
    }
}

TEST_F(FrameScheduler, ElapsedTimeNeverFallsBelowItsFloor) {
    start("scheduler_nop");
    m.clock.stepTicks = 0;
    m.emulator->updateElapsed();
    EXPECT_FLOAT_EQ(m.emulator->elapsedSeconds, 1e-7f);
}

}  // namespace
