// What each instruction does to registers, flags, memory and the stack.
#include <gtest/gtest.h>

#include <string>

#include "CpuBench.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Status bytes: I and bit 5 are set unless a case says otherwise.
const InstructionCase instructionCases[] = {
    // Binary arithmetic; the decimal flag changes nothing.
    {.name = "adc_signed_overflow", .program = {0x69, 0x50}, .before = {.a = 0x50}, .after = {.a = 0xA0, .p = 0xE4}, .pc = 0x0302, .cycles = 2},
    {.name = "adc_carry_out_to_zero", .program = {0x69, 0x01}, .before = {.a = 0xFF}, .after = {.a = 0x00, .p = 0x27}, .pc = 0x0302, .cycles = 2},
    {.name = "adc_carry_in", .program = {0x69, 0x01}, .before = {.a = 0x01, .p = 0x25}, .after = {.a = 0x03, .p = 0x24}, .pc = 0x0302, .cycles = 2},
    {.name = "adc_decimal_flag_ignored", .program = {0x69, 0x50}, .before = {.a = 0x50, .p = 0x2C}, .after = {.a = 0xA0, .p = 0xEC}, .pc = 0x0302, .cycles = 2},
    {.name = "adc_no_decimal_digits", .program = {0x69, 0x01}, .before = {.a = 0x09, .p = 0x2C}, .after = {.a = 0x0A, .p = 0x2C}, .pc = 0x0302, .cycles = 2},
    {.name = "sbc_borrow_out", .program = {0xE9, 0x01}, .before = {.a = 0x00, .p = 0x25}, .after = {.a = 0xFF, .p = 0xA4}, .pc = 0x0302, .cycles = 2},
    {.name = "sbc_signed_overflow", .program = {0xE9, 0x01}, .before = {.a = 0x80, .p = 0x25}, .after = {.a = 0x7F, .p = 0x65}, .pc = 0x0302, .cycles = 2},
    {.name = "sbc_borrow_in", .program = {0xE9, 0x02}, .before = {.a = 0x05, .p = 0x24}, .after = {.a = 0x02, .p = 0x25}, .pc = 0x0302, .cycles = 2},
    {.name = "sbc_decimal_flag_ignored", .program = {0xE9, 0x01}, .before = {.a = 0x10, .p = 0x2D}, .after = {.a = 0x0F, .p = 0x2D}, .pc = 0x0302, .cycles = 2},
    {.name = "sbc_second_immediate_opcode", .program = {0xEB, 0x01}, .before = {.a = 0x00, .p = 0x25}, .after = {.a = 0xFF, .p = 0xA4}, .pc = 0x0302, .cycles = 2},
    {.name = "isc_increments_then_subtracts", .program = {0xE3, 0x10}, .before = {.a = 0x05, .p = 0x25},
     .memory = {{0x0010, 0x00}, {0x0011, 0x02}, {0x0200, 0xFF}}, .after = {.a = 0x05, .p = 0x25}, .pc = 0x0302, .cycles = 8, .memoryAfter = {{0x0200, 0x00}}},
    {.name = "isc_with_borrow", .program = {0xE3, 0x0E}, .before = {.a = 0x05, .x = 0x02, .p = 0x24},
     .memory = {{0x0010, 0x00}, {0x0011, 0x02}, {0x0200, 0x01}}, .after = {.a = 0x02, .x = 0x02, .p = 0x25}, .pc = 0x0302, .cycles = 8, .memoryAfter = {{0x0200, 0x02}}},
    // Comparisons and BIT.
    {.name = "cmp_less", .program = {0xC9, 0x20}, .before = {.a = 0x10}, .after = {.a = 0x10, .p = 0xA4}, .pc = 0x0302, .cycles = 2},
    {.name = "cmp_is_unsigned", .program = {0xC9, 0xFF}, .before = {.a = 0x01, .p = 0x25}, .after = {.a = 0x01, .p = 0x24}, .pc = 0x0302, .cycles = 2},
    {.name = "cpx_equal", .program = {0xE0, 0x42}, .before = {.x = 0x42, .p = 0xA4}, .after = {.x = 0x42, .p = 0x27}, .pc = 0x0302, .cycles = 2},
    {.name = "cpy_greater", .program = {0xC0, 0x10}, .before = {.y = 0x80}, .after = {.y = 0x80, .p = 0x25}, .pc = 0x0302, .cycles = 2},
    {.name = "bit_sets_z_v_n", .program = {0x24, 0x10}, .memory = {{0x0010, 0xC0}}, .after = {.p = 0xE6}, .pc = 0x0302, .cycles = 3},
    {.name = "bit_clears_z_v_n", .program = {0x2C, 0x00, 0x02}, .before = {.a = 0x01, .p = 0xE6}, .memory = {{0x0200, 0x01}}, .after = {.a = 0x01, .p = 0x24}, .pc = 0x0303, .cycles = 4},
    // Logic.
    {.name = "and_immediate", .program = {0x29, 0x3C}, .before = {.a = 0xF0}, .after = {.a = 0x30}, .pc = 0x0302, .cycles = 2},
    {.name = "ora_zero", .program = {0x09, 0x00}, .before = {.a = 0x00}, .after = {.p = 0x26}, .pc = 0x0302, .cycles = 2},
    {.name = "eor_negative", .program = {0x49, 0x0F}, .before = {.a = 0xFF}, .after = {.a = 0xF0, .p = 0xA4}, .pc = 0x0302, .cycles = 2},
    // Shifts, rotates, increments.
    {.name = "ror_accumulator_carry_in", .program = {0x6A}, .before = {.a = 0x01, .p = 0x25}, .after = {.a = 0x80, .p = 0xA5}, .pc = 0x0301, .cycles = 2},
    {.name = "lsr_accumulator_to_zero", .program = {0x4A}, .before = {.a = 0x01}, .after = {.a = 0x00, .p = 0x27}, .pc = 0x0301, .cycles = 2},
    {.name = "lsr_clears_negative", .program = {0x4A}, .before = {.a = 0xFE, .p = 0xA4}, .after = {.a = 0x7F, .p = 0x24}, .pc = 0x0301, .cycles = 2},
    {.name = "asl_zero_page", .program = {0x06, 0x10}, .memory = {{0x0010, 0x81}}, .after = {.p = 0x25}, .pc = 0x0302, .cycles = 5, .memoryAfter = {{0x0010, 0x02}}},
    {.name = "rol_absolute_carry_in", .program = {0x2E, 0x10, 0x02}, .before = {.p = 0x25}, .memory = {{0x0210, 0x80}}, .after = {.p = 0x25}, .pc = 0x0303, .cycles = 6, .memoryAfter = {{0x0210, 0x01}}},
    {.name = "ror_zero_page_x", .program = {0x76, 0x0F}, .before = {.x = 0x01}, .memory = {{0x0010, 0x02}}, .after = {.x = 0x01}, .pc = 0x0302, .cycles = 6, .memoryAfter = {{0x0010, 0x01}}},
    {.name = "inc_wraps_to_zero", .program = {0xE6, 0x10}, .memory = {{0x0010, 0xFF}}, .after = {.p = 0x26}, .pc = 0x0302, .cycles = 5, .memoryAfter = {{0x0010, 0x00}}},
    {.name = "dec_wraps_to_negative", .program = {0xC6, 0x10}, .memory = {{0x0010, 0x00}}, .after = {.p = 0xA4}, .pc = 0x0302, .cycles = 5, .memoryAfter = {{0x0010, 0xFF}}},
    {.name = "dec_absolute", .program = {0xCE, 0x00, 0x02}, .memory = {{0x0200, 0x01}}, .after = {.p = 0x26}, .pc = 0x0303, .cycles = 6, .memoryAfter = {{0x0200, 0x00}}},
    {.name = "inx_wraps", .program = {0xE8}, .before = {.x = 0xFF}, .after = {.x = 0x00, .p = 0x26}, .pc = 0x0301, .cycles = 2},
    {.name = "dey_wraps", .program = {0x88}, .before = {.y = 0x00}, .after = {.y = 0xFF, .p = 0xA4}, .pc = 0x0301, .cycles = 2},
    // Loads, stores, transfers.
    {.name = "lda_immediate_negative", .program = {0xA9, 0x80}, .after = {.a = 0x80, .p = 0xA4}, .pc = 0x0302, .cycles = 2},
    {.name = "ldy_immediate_zero", .program = {0xA0, 0x00}, .before = {.y = 0x05}, .after = {.p = 0x26}, .pc = 0x0302, .cycles = 2},
    {.name = "lax_zero_page", .program = {0xA7, 0x10}, .memory = {{0x0010, 0x85}}, .after = {.a = 0x85, .x = 0x85, .p = 0xA4}, .pc = 0x0302, .cycles = 3},
    {.name = "sta_zero_page", .program = {0x85, 0x10}, .before = {.a = 0x5A, .p = 0x26}, .after = {.a = 0x5A, .p = 0x26}, .pc = 0x0302, .cycles = 3, .memoryAfter = {{0x0010, 0x5A}}},
    {.name = "stx_zero_page_y_wraps", .program = {0x96, 0xFF}, .before = {.x = 0x77, .y = 0x02}, .after = {.x = 0x77, .y = 0x02}, .pc = 0x0302, .cycles = 4, .memoryAfter = {{0x0001, 0x77}}},
    {.name = "sty_absolute", .program = {0x8C, 0x34, 0x02}, .before = {.y = 0x80}, .after = {.y = 0x80}, .pc = 0x0303, .cycles = 4, .memoryAfter = {{0x0234, 0x80}}},
    {.name = "tax_zero", .program = {0xAA}, .before = {.x = 0x05}, .after = {.p = 0x26}, .pc = 0x0301, .cycles = 2},
    {.name = "tya_negative", .program = {0x98}, .before = {.y = 0x90}, .after = {.a = 0x90, .y = 0x90, .p = 0xA4}, .pc = 0x0301, .cycles = 2},
    {.name = "tsx_sets_flags", .program = {0xBA}, .before = {.sp = 0x80}, .after = {.x = 0x80, .sp = 0x80, .p = 0xA4}, .pc = 0x0301, .cycles = 2},
    {.name = "txs_leaves_flags", .program = {0x9A}, .before = {.x = 0x00, .p = 0xA4}, .after = {.sp = 0x00, .p = 0xA4}, .pc = 0x0301, .cycles = 2},
    // Stack.
    {.name = "php_pushes_bits_4_and_5", .program = {0x08}, .before = {.p = 0xC3}, .after = {.sp = 0xFC, .p = 0xE3}, .pc = 0x0301, .cycles = 3, .memoryAfter = {{0x01FD, 0xF3}}},
    {.name = "plp_zero_keeps_bit_5", .program = {0x28}, .before = {.p = 0x34}, .memory = {{0x01FE, 0x00}}, .after = {.sp = 0xFE, .p = 0x20}, .pc = 0x0301, .cycles = 4},
    {.name = "plp_all_ones", .program = {0x28}, .before = {.p = 0x20}, .memory = {{0x01FE, 0xFF}}, .after = {.sp = 0xFE, .p = 0xFF}, .pc = 0x0301, .cycles = 4},
    {.name = "pha", .program = {0x48}, .before = {.a = 0x7E}, .after = {.a = 0x7E, .sp = 0xFC}, .pc = 0x0301, .cycles = 3, .memoryAfter = {{0x01FD, 0x7E}}},
    {.name = "pla_zero", .program = {0x68}, .before = {.a = 0x55}, .memory = {{0x01FE, 0x00}}, .after = {.sp = 0xFE, .p = 0x26}, .pc = 0x0301, .cycles = 4},
    {.name = "push_at_sp_00_wraps", .program = {0x48}, .before = {.a = 0x66, .sp = 0x00}, .after = {.a = 0x66, .sp = 0xFF}, .pc = 0x0301, .cycles = 3, .memoryAfter = {{0x0100, 0x66}}},
    {.name = "pull_at_sp_FF_wraps", .program = {0x68}, .before = {.sp = 0xFF}, .memory = {{0x0100, 0x44}}, .after = {.a = 0x44, .sp = 0x00}, .pc = 0x0301, .cycles = 4},
    // Calls, returns, BRK.
    {.name = "jsr_pushes_its_last_byte", .program = {0x20, 0x00, 0x04}, .after = {.sp = 0xFB}, .pc = 0x0400, .cycles = 6, .memoryAfter = {{0x01FD, 0x03}, {0x01FC, 0x02}}},
    {.name = "rts_adds_one", .program = {0x60}, .before = {.sp = 0xFB}, .memory = {{0x01FC, 0x02}, {0x01FD, 0x03}}, .after = {}, .pc = 0x0303, .cycles = 6},
    {.name = "rti_restores_pc_exactly", .program = {0x40}, .before = {.sp = 0xFA}, .memory = {{0x01FB, 0xC3}, {0x01FC, 0x02}, {0x01FD, 0x03}}, .after = {.p = 0xE3}, .pc = 0x0302, .cycles = 6},
    {.name = "brk", .program = {0x00}, .before = {.p = 0x20}, .after = {.sp = 0xFA, .p = 0x24}, .pc = CpuBench::breakAddress, .cycles = 7,
     .memoryAfter = {{0x01FD, 0x03}, {0x01FC, 0x02}, {0x01FB, 0x30}}},
    {.name = "brk_keeps_break_and_decimal", .program = {0x00}, .before = {.p = 0xFF}, .after = {.sp = 0xFA, .p = 0xFF}, .pc = CpuBench::breakAddress, .cycles = 7,
     .memoryAfter = {{0x01FB, 0xFF}}},
    // Flags and no-operations.
    {.name = "sec", .program = {0x38}, .after = {.p = 0x25}, .pc = 0x0301, .cycles = 2},
    {.name = "clc", .program = {0x18}, .before = {.p = 0x25}, .after = {.p = 0x24}, .pc = 0x0301, .cycles = 2},
    {.name = "cli", .program = {0x58}, .after = {.p = 0x20}, .pc = 0x0301, .cycles = 2},
    {.name = "sei", .program = {0x78}, .before = {.p = 0x20}, .after = {.p = 0x24}, .pc = 0x0301, .cycles = 2},
    {.name = "sed", .program = {0xF8}, .after = {.p = 0x2C}, .pc = 0x0301, .cycles = 2},
    {.name = "cld", .program = {0xD8}, .before = {.p = 0x2C}, .after = {.p = 0x24}, .pc = 0x0301, .cycles = 2},
    {.name = "clv", .program = {0xB8}, .before = {.p = 0x64}, .after = {.p = 0x24}, .pc = 0x0301, .cycles = 2},
    {.name = "nop_EA", .program = {0xEA}, .after = {}, .pc = 0x0301, .cycles = 2},
    {.name = "nop_1A", .program = {0x1A}, .after = {}, .pc = 0x0301, .cycles = 2},
    {.name = "nop_3A", .program = {0x3A}, .after = {}, .pc = 0x0301, .cycles = 2},
    {.name = "nop_80_is_one_byte", .program = {0x80, 0xA9}, .after = {}, .pc = 0x0301, .cycles = 2},
    {.name = "nop_82_is_one_byte", .program = {0x82, 0xA9}, .after = {}, .pc = 0x0301, .cycles = 2},
};

}  // namespace

// Each case from the table runs in its own CpuBench, so no register, RAM or stack state carries
// over from one case to the next.
class Instruction : public testing::TestWithParam<InstructionCase> {};

// expectInstruction compares the registers as describe text, so a mismatch prints all five
// registers at once, and it checks the cycles, pc and every memoryAfter byte. For example,
// adc_signed_overflow computes 0x50 + 0x50 = 0xA0; N and V set on top of 0x24 give P = 0xE4.
TEST_P(Instruction, Executes) { expectInstruction(GetParam()); }

// Test names come from each case's name field, so every name in the table must be unique and use
// only letters, digits and underscores. In isc_with_borrow, 0xE3 with operand 0x0E and X = 2 reads
// its pointer from $10/$11, which gives $0200. That byte goes from 0x01 to 0x02, and with carry
// clear A becomes 5 - 2 - 1 = 2 with carry set.
INSTANTIATE_TEST_SUITE_P(Cases, Instruction, testing::ValuesIn(instructionCases),
                         [](const testing::TestParamInfo<InstructionCase>& info) { return std::string(info.param.name); });

// Status 0x00 is loaded first, and the reserved-flag field is then zeroed directly, so the pushed
// byte can only get bit 5 from PHP itself.
TEST(Instruction, PhpSetsBit5BeforePushing) {
    CpuBench bench;
    bench.load(0x0300, {0x08});
    bench.setRegisters({.p = 0x00});
    bench.cpu.reservedFlag = 0;
    bench.runOne();
    // The push lands at 0x01FD because sp starts at 0xFD. 0x30 is bits 4 and 5 with every other
    // flag clear.
    EXPECT_EQ(bench.peek(0x01FD), 0x30);
    // PHP also leaves bit 5 set in the processor, not only in the pushed copy.
    EXPECT_EQ(bench.cpu.reservedFlag, 1);
}

TEST(Instruction, NopFollowedByItsOperandRunsTheOperandAsAnOpcode) {
    // Both opcodes take one byte here, so their would-be operand 0xA9 executes as LDA immediate
    // with 0x05.
    for (const uint8_t nop : {0x80, 0x82}) {
        CpuBench bench;
        bench.load(0x0300, {nop, 0xA9, 0x05});
        // After the 2-cycle NOP, 1.0 of the budget remains, so step starts the 2-cycle LDA as well
        // and overshoots to 4.
        EXPECT_EQ(bench.cpu.step(3.0f), 4u);
        EXPECT_EQ(bench.cpu.a, 0x05);
        // 0x0303 is one byte for the NOP plus two for LDA #$05.
        EXPECT_EQ(bench.cpu.pc, 0x0303);
    }
}

TEST(Instruction, JsrThenRtsReturnsAfterTheCall) {
    CpuBench bench;
    bench.load(0x0300, {0x20, 0x00, 0x04});
    bench.poke(0x0400, {0x60});
    // 6 cycles for JSR plus 6 for RTS exactly fill the 12.0 budget, so step runs both.
    EXPECT_EQ(bench.cpu.step(12.0f), 12u);
    // JSR pushes 0x0302, its own last byte, and RTS adds one, landing on the byte after the 3-byte
    // call.
    EXPECT_EQ(bench.cpu.pc, 0x0303);
    // The two pushed bytes are pulled again, so sp returns to its starting 0xFD.
    EXPECT_EQ(bench.cpu.sp, 0xFD);
}

TEST(Instruction, BrkThenRtiSkipsThePaddingByte) {
    CpuBench bench;
    // The 0xFF after BRK is a padding byte that never runs; RTI returns past it to 0x0302.
    bench.load(0x0300, {0x00, 0xFF});
    // 0xC1 has N, V and C set; BRK pushes it with bits 4 and 5 added, 0xC1 | 0x30 = 0xF1, and RTI
    // pulls that byte back.
    bench.setRegisters({.p = 0xC1});
    bench.poke(CpuBench::breakAddress, {0x40});
    // 7 cycles for BRK plus 6 for RTI make up the 13.
    EXPECT_EQ(bench.cpu.step(13.0f), 13u);
    EXPECT_EQ(bench.cpu.pc, 0x0302);
    // The pushed status comes back with bit 4 as pushed.
    EXPECT_EQ(bench.cpu.packStatus(), 0xF1);
}

// LDA $3FFA, a mirror of PPUSTATUS, announces itself; other forms stay silent.
TEST(Instruction, LdaAbsoluteOf3FFAPrintsFound) {
    // Each case pairs a one-instruction program with the exact text it must print.
    struct Case {
        std::vector<uint8_t> program;
        const char* output;
    };
    // Only opcode 0xAD with operand $3FFA prints; absolute,X at the same address, the base
    // register and LDX at the mirror all stay quiet.
    const Case cases[] = {
        {{0xAD, 0xFA, 0x3F}, "Found"},
        {{0xBD, 0xFA, 0x3F}, ""},  // absolute,X with X = 0
        {{0xAD, 0x02, 0x20}, ""},  // the register itself
        {{0xAE, 0xFA, 0x3F}, ""},  // LDX
    };
    // A fresh bench for each case, so the vblank flag cleared by one read does not carry into the
    // next case.
    for (const Case& c : cases) {
        CpuBench bench;
        bench.load(0x0300, c.program);
        // With vblank set, the status read returns 0x80.
        bench.emulator.ppu->vblank = true;
        CaptureStdout();
        bench.runOne();
        EXPECT_EQ(GetCapturedStdout(), c.output);
        // The read went through with its side effect.
        EXPECT_EQ(bench.cpu.a | bench.cpu.x, 0x80);
        // Each of the forms, including the mirror, reaches the PPU register and clears vblank.
        EXPECT_FALSE(bench.emulator.ppu->vblank);
    }
}
