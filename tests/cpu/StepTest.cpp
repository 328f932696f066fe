// The step loop: budgets, stall cycles, the NMI entry and overrun.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "CpuBench.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr uint8_t NOP = 0xEA;
// Fractional per-call budget; several tests below trace how its whole cycles and its fraction are
// spent.
const float scanline = 113.67f;

std::vector<uint8_t> nops(std::size_t count) { return std::vector<uint8_t>(count, NOP); }

}  // namespace

TEST(Step, BudgetNotAboveZeroDoesNothing) {
    // -0.0 compares equal to zero and NaN fails every comparison, so step has to reject any budget
    // that is not strictly above zero, not just negative ones.
    for (const float budget : {0.0f, -0.0f, -1.0f, -113.67f, std::nanf("")}) {
        SCOPED_TRACE(budget);
        CpuBench bench;
        bench.load(0x0300, nops(4));
        // A pending NMI and a pending stall are set so the test can show that a call doing nothing
        // touches neither.
        bench.cpu.nmiPending = 1;
        bench.emulator.stallCycles = 5;
        const Registers before = bench.registers();
        EXPECT_EQ(bench.cpu.step(budget), 0u);
        EXPECT_EQ(bench.cpu.nmiPending, 1);
        EXPECT_EQ(bench.emulator.stallCycles, 5u);
        EXPECT_EQ(bench.cpu.pc, 0x0300);
        EXPECT_EQ(bench.registers(), before);
        EXPECT_EQ(bench.cpu.totalCycles, 0u);
    }
}

TEST(Step, StallLongerThanBudgetRunsNothing) {
    CpuBench bench;
    bench.load(0x0300, nops(4));
    bench.cpu.nmiPending = 1;
    bench.emulator.stallCycles = 514;
    // Only whole stall cycles are taken: 113.67 swallows 113 of 514, leaving 401; they count in
    // step's return value but not in totalCycles.
    EXPECT_EQ(bench.cpu.step(scanline), 113u);
    EXPECT_EQ(bench.emulator.stallCycles, 401u);
    EXPECT_EQ(bench.cpu.pc, 0x0300);
    // The NMI keeps waiting while any stall remains.
    EXPECT_EQ(bench.cpu.nmiPending, 1);
    EXPECT_EQ(bench.cpu.totalCycles, 0u);

    // A budget below one whole cycle swallows nothing.
    EXPECT_EQ(bench.cpu.step(0.5f), 0u);
    // The 401 stall cycles are unchanged because 0.5 holds no whole cycle.
    EXPECT_EQ(bench.emulator.stallCycles, 401u);
}

TEST(Step, ShortStallIsSwallowedThenInstructionsRun) {
    CpuBench bench;
    bench.load(0x0300, nops(80));
    bench.emulator.stallCycles = 10;
    // 103.67 cycles left: 52 NOPs, the last one overrunning.
    EXPECT_EQ(bench.cpu.step(scanline), 10u + 104u);
    EXPECT_EQ(bench.emulator.stallCycles, 0u);
    // totalCycles counts only the 104 instruction cycles, not the 10 of stall.
    EXPECT_EQ(bench.cpu.totalCycles, 104u);
    EXPECT_EQ(bench.cpu.pc, 0x0300 + 52);
}

TEST(Step, StallAddedInsideTheLoopIsSwallowedInTheSameCall) {
    CpuBench bench;
    bench.setRegisters({.a = 0x02});
    bench.load(0x0300, {0x8D, 0x14, 0x40, NOP, NOP});  // STA $4014
    // 4 cycles of STA, then 109 of the 514 stall cycles.
    EXPECT_EQ(bench.cpu.step(scanline), 113u);
    // With A = $02 the write to $4014 adds 514 stall cycles; 113.67 - 4 leaves 109.67, of which
    // 109 whole cycles are swallowed.
    EXPECT_EQ(bench.emulator.stallCycles, 514u - 109u);
    EXPECT_EQ(bench.cpu.totalCycles, 4u);
    // Only the three STA bytes ran; the budget ran out before either NOP.
    EXPECT_EQ(bench.cpu.pc, 0x0303);
}

TEST(Step, LastInstructionRunsWhole) {
    struct Case {
        float budget;
        std::vector<uint8_t> program;
        uint32_t expected;
    };
    // An instruction starts while any budget is left and then runs all its cycles: 10.5 leaves 0.5
    // after five NOPs, enough to start a sixth, while 10.0 is spent exactly.
    const Case cases[] = {
        {1.5f, {0x00}, 7},           // BRK
        {10.5f, nops(8), 12},        // six NOPs
        {10.0f, nops(8), 10},        // five NOPs, exactly spent
        {0.001f, {0xEE, 0x00, 0x02}, 6},  // INC $0200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        CpuBench bench;
        bench.load(0x0300, c.program);
        EXPECT_EQ(bench.cpu.step(c.budget), c.expected);
        EXPECT_EQ(bench.cpu.totalCycles, c.expected);
    }
}

TEST(Step, NmiIsServedBeforeTheNextInstruction) {
    for (const uint8_t status : {0x30, 0x24, 0xE7}) {
        SCOPED_TRACE(status);
        CpuBench bench;
        bench.setRegisters({.p = status});
        bench.load(0x0312, {NOP});
        bench.poke(CpuBench::nmiAddress, {0xA5, 0x10});  // LDA $10: 3 cycles
        bench.poke(0x0010, {0x99});
        bench.cpu.nmiPending = 1;

        // Returns 10 (7 for the interrupt entry plus 3 for the LDA at the vector), although the
        // budget was 1.
        EXPECT_EQ(bench.cpu.step(1.0f), 10u);
        EXPECT_EQ(bench.cpu.totalCycles, 10u);
        EXPECT_EQ(bench.cpu.nmiPending, 0);
        EXPECT_EQ(bench.cpu.pc, CpuBench::nmiAddress + 2);
        EXPECT_EQ(bench.cpu.a, 0x99);
        // Three pushes from $FD: the high byte of $0312, its low byte (the NOP has not run yet),
        // then the status.
        EXPECT_EQ(bench.cpu.sp, 0xFA);
        EXPECT_EQ(bench.peek(0x01FD), 0x03);
        EXPECT_EQ(bench.peek(0x01FC), 0x12);
        // The pushed status clears bit $10 and sets bit $20: 0x30 is pushed as $20, and 0xE7 as
        // $E7.
        EXPECT_EQ(bench.peek(0x01FB), (status & ~0x10) | 0x20);
        EXPECT_EQ(bench.cpu.interruptFlag, 1);
        EXPECT_EQ(bench.cpu.breakFlag, 0);
    }
}

TEST(Step, NmiWaitsForAPendingStall) {
    CpuBench bench;
    bench.load(0x0300, nops(4));
    bench.poke(CpuBench::nmiAddress, {NOP});
    bench.cpu.nmiPending = 1;
    bench.emulator.stallCycles = 20;
    // The 10-cycle budget swallows only half of the stall, so the NMI stays pending.
    EXPECT_EQ(bench.cpu.step(10.0f), 10u);
    EXPECT_EQ(bench.cpu.nmiPending, 1);
    // 10 stall cycles, then the interrupt with its first instruction.
    EXPECT_EQ(bench.cpu.step(11.0f), 10u + 7u + 2u);
    EXPECT_EQ(bench.cpu.nmiPending, 0);
    EXPECT_EQ(bench.cpu.pc, CpuBench::nmiAddress + 1);
}

TEST(Step, ResetLeavesAPendingNmiForTheNextStep) {
    CpuBench bench;
    bench.poke(CpuBench::nmiAddress, {NOP});
    bench.cpu.nmiPending = 1;
    bench.emulator.reset();
    // reset left nmiPending set, so the first step enters the interrupt: 7 cycles plus 2 for the
    // NOP at the vector.
    EXPECT_EQ(bench.cpu.step(1.0f), 9u);
    EXPECT_EQ(bench.cpu.pc, CpuBench::nmiAddress + 1);
}
