// The halt opcodes and the invalid opcodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CpuBench.h"

using namespace parvex;
using namespace parvex::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A two-cycle filler opcode (nop_EA in the instruction table), so the cycles before a halt or
// invalid opcode are a known multiple of two.
constexpr uint8_t NOP = 0xEA;
// A budget with a fraction; the checks below expect step to report 113 whole cycles for it, both
// while halted and while stopped.
const float scanline = 113.67f;

// The twelve halt opcodes; each becomes one instantiation of the Halt suite below.
const uint8_t haltOpcodes[] = {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2};

}  // namespace

class Halt : public testing::TestWithParam<uint8_t> {};

TEST_P(Halt, PrintsOnceAndIdlesUntilReset) {
    CpuBench bench;
    // Distinct values in every register and the status, so that matching the snapshot after the
    // halt shows the halt opcode changed none of them.
    bench.setRegisters({.a = 0x11, .x = 0x22, .y = 0x33, .sp = 0xF0, .p = 0xE5});
    // The halt opcode sits at 0x0302, after two NOPs, and a NOP follows it that must never run.
    bench.load(0x0300, {NOP, NOP, GetParam(), NOP});
    const Registers before = bench.registers();

    CaptureStdout();
    // Two NOPs, then the rest of the budget (6.5) passes idle.
    EXPECT_EQ(bench.cpu.step(10.5f), 4u + 6u);
    // While halted, a whole budget passes idle and is reported as cycles, though nothing executes.
    EXPECT_EQ(bench.cpu.step(scanline), 113u);
    // A positive budget below one cycle still reports one idle cycle, while a zero budget reports
    // none.
    EXPECT_EQ(bench.cpu.step(0.25f), 1u);
    EXPECT_EQ(bench.cpu.step(0.0f), 0u);
    // Across all four steps the message appears exactly once, at the moment the halt opcode is
    // met.
    EXPECT_EQ(GetCapturedStdout(), "CPU HALT!\n");
    EXPECT_TRUE(bench.cpu.halted);
    // pc stays on the halt opcode's own address; it is not advanced past that byte.
    EXPECT_EQ(bench.cpu.pc, 0x0302);
    // totalCycles holds only the two NOPs' 4 cycles; the idle cycles returned by step are not
    // added to it.
    EXPECT_EQ(bench.cpu.totalCycles, 4u);
    EXPECT_EQ(bench.registers(), before);

    // A halted processor serves no interrupt.
    bench.cpu.nmiPending = 1;
    EXPECT_EQ(bench.cpu.step(scanline), 113u);
    // The pending NMI is left untouched rather than consumed, so it would still be pending if the
    // processor ran again.
    EXPECT_EQ(bench.cpu.nmiPending, 1);
    EXPECT_EQ(bench.cpu.pc, 0x0302);

    // Cleared before the reset, so that the step after it can only run the code at the reset
    // vector.
    bench.cpu.nmiPending = 0;
    bench.emulator.reset();
    EXPECT_FALSE(bench.cpu.halted);
    // The reset vector set by CpuBench points at 0x0300, whose NOP runs in 2 cycles and leaves pc
    // at 0x0301; a 1.0 budget still completes the whole instruction.
    EXPECT_EQ(bench.cpu.step(1.0f), 2u);
    EXPECT_EQ(bench.cpu.pc, 0x0301);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, Halt, testing::ValuesIn(haltOpcodes),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             // Eight bytes hold "op" plus two hex digits and the terminator,
                             // giving names such as op02.
                             char name[8];
                             std::snprintf(name, sizeof name, "op%02X", info.param);
                             return std::string(name);
                         });

// The NMI handler at the vector address starts with a halt opcode, so the halt is met right after
// the 7-cycle entry.
TEST(Halt, BudgetSpentByAnInterruptBeforeTheHaltIsNotTopped) {
    CpuBench bench;
    bench.poke(CpuBench::nmiAddress, {0x02});
    bench.cpu.nmiPending = 1;
    CaptureStdout();
    // The entry alone already spends more than the 5.0 budget; the result is 7, so the halt does
    // not add idle cycles to make up any remainder.
    EXPECT_EQ(bench.cpu.step(5.0f), 7u);
    EXPECT_EQ(GetCapturedStdout(), "CPU HALT!\n");
}

class InvalidOpcode : public testing::TestWithParam<uint8_t> {};

TEST_P(InvalidOpcode, ReportsAndStaysStoppedWithItsReason) {
    CpuBench bench;
    // The invalid opcode is at 0x0301, after one NOP.
    bench.load(0x0300, {NOP, GetParam(), NOP});
    // Before anything runs there is no stop reason, and the Reason tests as false.
    EXPECT_FALSE(bench.cpu.stopReason());

    CaptureStdout();
    // One NOP, then the rest of the budget (8.5) passes idle.
    EXPECT_EQ(bench.cpu.step(10.5f), 2u + 8u);
    char expected[64];
    // Lowercase hex, so "$9c" and not "$9C" is expected for 0x9C.
    std::snprintf(expected, sizeof expected, "ERROR!!! Invalid opcode value: $%02x\n", GetParam());
    EXPECT_EQ(GetCapturedStdout(), expected);
    const Reason reason = bench.cpu.stopReason();
    EXPECT_EQ(reason.kind, Reason::Kind::InvalidOpcode);
    // The stored reason text is the printed line without its newline.
    EXPECT_EQ(reason.text + "\n", expected) << "the reason is the message's line";
    EXPECT_TRUE(bench.cpu.stopped);
    // pc stays on the invalid opcode and does not move past it.
    EXPECT_EQ(bench.cpu.pc, 0x0301);
    EXPECT_EQ(bench.cpu.totalCycles, 2u);

    // A fresh capture, so that any second report of the same opcode would show up here.
    CaptureStdout();
    bench.cpu.nmiPending = 1;
    EXPECT_EQ(bench.cpu.step(scanline), 113u);
    // While stopped, a half-cycle budget still reports one idle cycle, as a halt does.
    EXPECT_EQ(bench.cpu.step(0.5f), 1u);
    EXPECT_EQ(GetCapturedStdout(), "") << "reported once";
    EXPECT_EQ(bench.cpu.stopReason().text, reason.text);
    EXPECT_EQ(bench.cpu.pc, 0x0301);
    // A stopped processor leaves the pending NMI in place and serves no interrupt.
    EXPECT_EQ(bench.cpu.nmiPending, 1);
}

// The 80 opcodes without a handler.
INSTANTIATE_TEST_SUITE_P(Opcodes, InvalidOpcode,
                         testing::Values(0x03, 0x04, 0x07, 0x0B, 0x0C, 0x0F, 0x13, 0x14, 0x17, 0x1B, 0x1C, 0x1F,
                                         0x23, 0x27, 0x2B, 0x2F, 0x33, 0x34, 0x37, 0x3B, 0x3C, 0x3F, 0x43, 0x44,
                                         0x47, 0x4B, 0x4F, 0x53, 0x54, 0x57, 0x5A, 0x5B, 0x5C, 0x5F, 0x63, 0x64,
                                         0x67, 0x6B, 0x6F, 0x73, 0x74, 0x77, 0x7A, 0x7B, 0x7C, 0x7F, 0x83, 0x87,
                                         0x89, 0x8B, 0x8F, 0x93, 0x97, 0x9B, 0x9C, 0x9E, 0x9F, 0xAB, 0xBB, 0xC2,
                                         0xC3, 0xC7, 0xCB, 0xCF, 0xD3, 0xD4, 0xD7, 0xDA, 0xDB, 0xDC, 0xDF, 0xE2,
                                         0xE7, 0xEF, 0xF3, 0xF4, 0xF7, 0xFA, 0xFB, 0xFC),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             char name[8];
                             std::snprintf(name, sizeof name, "op%02X", info.param);
                             return std::string(name);
                         });
