// The IRQ input: a level served between instructions while the interrupt-disable
// flag is clear, through $FFFE in 7 cycles, after a pending NMI.
#include <gtest/gtest.h>

#include "CpuBench.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr uint8_t NOP = 0xEA;
constexpr uint8_t CLI = 0x58;
constexpr uint8_t RTI = 0x40;
constexpr uint8_t LDA_ZP = 0xA5;

struct IrqCase {
    const char* name;
    uint8_t status;        // before
    uint8_t line;
    uint8_t nmi;
    std::vector<uint8_t> program;
    uint32_t steps;        // instructions run, one step(1.0) each
    uint16_t pc;           // after them
    uint32_t cycles;       // all steps together
    uint8_t sp;
};

void PrintTo(const IrqCase& c, std::ostream* out) { *out << c.name; }

class Irq : public testing::TestWithParam<IrqCase> {};

TEST_P(Irq, IsServedBetweenInstructionsWhileTheFlagIsClear) {
    const IrqCase& c = GetParam();
    CpuBench bench;
    bench.poke(CpuBench::breakAddress, {LDA_ZP, 0x10, RTI});
    bench.poke(CpuBench::nmiAddress, {NOP});
    bench.setRegisters({.p = c.status});
    bench.load(0x0312, c.program);
    bench.cpu.irqLine = c.line;
    bench.cpu.nmiPending = c.nmi;
    uint32_t cycles = 0;
    for (uint32_t i = 0; i < c.steps; ++i) cycles += bench.runOne();
    EXPECT_EQ(bench.cpu.pc, c.pc);
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_EQ(bench.cpu.sp, c.sp);
}

INSTANTIATE_TEST_SUITE_P(
    Cpu, Irq,
    testing::Values(
        // Entry (7) and the handler's first instruction (LDA zp, 3).
        IrqCase{"servedWhenTheFlagIsClear", 0x20, 1, 0, {NOP}, 1, 0x0502, 10, 0xFA},
        IrqCase{"heldOffBySei", 0x24, 1, 0, {NOP, NOP}, 2, 0x0314, 4, 0xFD},
        IrqCase{"noLineNoInterrupt", 0x20, 0, 0, {NOP, NOP}, 2, 0x0314, 4, 0xFD},
        // CLI (2), then the entry before the next instruction.
        IrqCase{"servedAfterCli", 0x24, 1, 0, {CLI, NOP}, 2, 0x0502, 2 + 7 + 3, 0xFA},
        // The NMI goes first and sets the flag, so the IRQ waits behind it.
        IrqCase{"nmiFirst", 0x20, 1, 1, {NOP}, 1, 0x0401, 9, 0xFA},
        // A level still high after RTI enters again at once.
        IrqCase{"levelReentersAfterRti", 0x20, 1, 0, {NOP}, 3, 0x0502, 10 + 6 + 10, 0xFA}),
    [](const testing::TestParamInfo<IrqCase>& info) { return std::string(info.param.name); });

TEST(Irq, PushesTheReturnAddressAndTheStatusWithBreakClear) {
    for (const uint8_t status : {0x20, 0x31, 0xE3}) {
        SCOPED_TRACE(status);
        CpuBench bench;
        bench.poke(CpuBench::breakAddress, {NOP});
        bench.setRegisters({.p = status});
        bench.load(0x0312, {NOP});
        bench.cpu.irqLine = 1;
        EXPECT_EQ(bench.runOne(), 7u + 2u);
        EXPECT_EQ(bench.peek(0x01FD), 0x03);
        EXPECT_EQ(bench.peek(0x01FC), 0x12);
        EXPECT_EQ(bench.peek(0x01FB), (status & ~0x10) | 0x20);
        EXPECT_EQ(bench.cpu.interruptFlag, 1);
        EXPECT_EQ(bench.cpu.irqLine, 1) << "only the cartridge lowers its line";
    }
}

TEST(Irq, TheCartridgeDrivesTheLine) {
    CpuBench bench;
    bench.machine.cartridge.raiseIrq();
    EXPECT_EQ(bench.cpu.irqLine, 1);
    bench.machine.cartridge.lowerIrq();
    EXPECT_EQ(bench.cpu.irqLine, 0);
}

}  // namespace
