// Effective addresses, wraps and the cycle penalties of the addressing modes,
// JMP indirect and the branches.
#include <gtest/gtest.h>

#include <string>

#include "CpuBench.h"

using namespace parvex;
using namespace parvex::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Pointer $02F0 in $10/$11 for the indirect modes; programs that index across
// into $0300 run from $0400.
const std::vector<Poke> pointer02F0 = {{0x0010, 0xF0}, {0x0011, 0x02}};

// Takes the base list by value, so each case gets its own copy of the pointer pokes with its extra
// pokes appended.
std::vector<Poke> with(std::vector<Poke> pokes, std::initializer_list<Poke> more) {
    pokes.insert(pokes.end(), more);
    return pokes;
}

// Cases run from $0300 unless given an origin, so a two-byte instruction ends at $0302. LDA $F0,X
// with X=$20 stays in page zero and reads $0010, and ($FE,X) with X=1 takes its pointer from $00FF
// and $0000, giving $0234. ($10),Y reaches $02F0+$20=$0310, so a read costs 6 cycles instead of 5,
// while STA costs 6 either way. JMP ($02FF) takes its high byte from $0200, landing at $0500, and
// a taken branch from $02FD lands at $0301 for 4 cycles.
const InstructionCase addressingCases[] = {
    // Page zero wraps.
    {.name = "zero_page_x_wraps", .program = {0xB5, 0xF0}, .before = {.x = 0x20}, .memory = {{0x0010, 0x11}, {0x0110, 0x22}}, .after = {.a = 0x11, .x = 0x20}, .pc = 0x0302, .cycles = 4},
    {.name = "zero_page_y_wraps", .program = {0xB6, 0xFF}, .before = {.y = 0x02}, .memory = {{0x0001, 0x33}}, .after = {.x = 0x33, .y = 0x02}, .pc = 0x0302, .cycles = 4},
    {.name = "indexed_indirect_pointer_wraps", .program = {0xA1, 0xFE}, .before = {.x = 0x01}, .memory = {{0x00FF, 0x34}, {0x0000, 0x02}, {0x0234, 0x44}}, .after = {.a = 0x44, .x = 0x01}, .pc = 0x0302, .cycles = 6},
    {.name = "indirect_indexed_pointer_wraps", .program = {0xB1, 0xFF}, .memory = {{0x00FF, 0x50}, {0x0000, 0x02}, {0x0250, 0x55}}, .after = {.a = 0x55}, .pc = 0x0302, .cycles = 5},
    // Read penalties.
    {.name = "lda_indirect_indexed_cross", .origin = 0x0400, .program = {0xB1, 0x10}, .before = {.y = 0x20}, .memory = with(pointer02F0, {{0x0310, 0x66}}), .after = {.a = 0x66, .y = 0x20}, .pc = 0x0402, .cycles = 6},
    {.name = "lda_indirect_indexed_same_page", .origin = 0x0400, .program = {0xB1, 0x10}, .before = {.y = 0x0F}, .memory = with(pointer02F0, {{0x02FF, 0x77}}), .after = {.a = 0x77, .y = 0x0F}, .pc = 0x0402, .cycles = 5},
    {.name = "lda_absolute_x_cross", .origin = 0x0400, .program = {0xBD, 0xF0, 0x02}, .before = {.x = 0x10}, .memory = {{0x0300, 0x08}}, .after = {.a = 0x08, .x = 0x10}, .pc = 0x0403, .cycles = 5},
    {.name = "lda_absolute_x_same_page", .origin = 0x0400, .program = {0xBD, 0xF0, 0x02}, .before = {.x = 0x0F}, .memory = {{0x02FF, 0x09}}, .after = {.a = 0x09, .x = 0x0F}, .pc = 0x0403, .cycles = 4},
    {.name = "lda_absolute_x_wraps_to_0000", .program = {0xBD, 0xFF, 0xFF}, .before = {.x = 0x01}, .memory = {{0x0000, 0xAA}}, .after = {.a = 0xAA, .x = 0x01, .p = 0xA4}, .pc = 0x0303, .cycles = 5},
    {.name = "lda_absolute_y_cross", .origin = 0x0400, .program = {0xB9, 0xF0, 0x02}, .before = {.y = 0x10}, .memory = {{0x0300, 0x12}}, .after = {.a = 0x12, .y = 0x10}, .pc = 0x0403, .cycles = 5},
    {.name = "lda_absolute_y_same_page", .origin = 0x0400, .program = {0xB9, 0xF0, 0x02}, .before = {.y = 0x0F}, .memory = {{0x02FF, 0x13}}, .after = {.a = 0x13, .y = 0x0F}, .pc = 0x0403, .cycles = 4},
    {.name = "ldx_absolute_y_cross", .origin = 0x0400, .program = {0xBE, 0xF0, 0x02}, .before = {.y = 0x10}, .memory = {{0x0300, 0x14}}, .after = {.x = 0x14, .y = 0x10}, .pc = 0x0403, .cycles = 5},
    {.name = "ldy_absolute_x_cross", .origin = 0x0400, .program = {0xBC, 0xF0, 0x02}, .before = {.x = 0x10}, .memory = {{0x0300, 0x15}}, .after = {.x = 0x10, .y = 0x15}, .pc = 0x0403, .cycles = 5},
    {.name = "lax_indirect_indexed_cross", .origin = 0x0400, .program = {0xB3, 0x10}, .before = {.y = 0x20}, .memory = with(pointer02F0, {{0x0310, 0x16}}), .after = {.a = 0x16, .x = 0x16, .y = 0x20}, .pc = 0x0402, .cycles = 6},
    {.name = "adc_absolute_x_cross", .origin = 0x0400, .program = {0x7D, 0xF0, 0x02}, .before = {.x = 0x10}, .memory = {{0x0300, 0x17}}, .after = {.a = 0x17, .x = 0x10}, .pc = 0x0403, .cycles = 5},
    {.name = "cmp_indirect_indexed_cross", .origin = 0x0400, .program = {0xD1, 0x10}, .before = {.y = 0x20}, .memory = with(pointer02F0, {{0x0310, 0x00}}), .after = {.y = 0x20, .p = 0x27}, .pc = 0x0402, .cycles = 6},
    // Stores and read-modify-write never take the penalty; ISC abs,X does.
    {.name = "sta_absolute_x_cross", .origin = 0x0400, .program = {0x9D, 0xF0, 0x02}, .before = {.a = 0x5A, .x = 0x10}, .after = {.a = 0x5A, .x = 0x10}, .pc = 0x0403, .cycles = 5, .memoryAfter = {{0x0300, 0x5A}}},
    {.name = "sta_absolute_x_same_page", .origin = 0x0400, .program = {0x9D, 0xF0, 0x02}, .before = {.a = 0x5A, .x = 0x0F}, .after = {.a = 0x5A, .x = 0x0F}, .pc = 0x0403, .cycles = 5, .memoryAfter = {{0x02FF, 0x5A}}},
    {.name = "sta_absolute_y_cross", .origin = 0x0400, .program = {0x99, 0xF0, 0x02}, .before = {.a = 0x5B, .y = 0x10}, .after = {.a = 0x5B, .y = 0x10}, .pc = 0x0403, .cycles = 5, .memoryAfter = {{0x0300, 0x5B}}},
    {.name = "sta_indirect_indexed_cross", .origin = 0x0400, .program = {0x91, 0x10}, .before = {.a = 0x5C, .y = 0x20}, .memory = pointer02F0, .after = {.a = 0x5C, .y = 0x20}, .pc = 0x0402, .cycles = 6, .memoryAfter = {{0x0310, 0x5C}}},
    {.name = "sta_indirect_indexed_same_page", .origin = 0x0400, .program = {0x91, 0x10}, .before = {.a = 0x5D, .y = 0x0F}, .memory = pointer02F0, .after = {.a = 0x5D, .y = 0x0F}, .pc = 0x0402, .cycles = 6, .memoryAfter = {{0x02FF, 0x5D}}},
    {.name = "sta_indexed_indirect_pointer_wraps", .program = {0x81, 0xFE}, .before = {.a = 0x5E, .x = 0x01}, .memory = {{0x00FF, 0x34}, {0x0000, 0x02}}, .after = {.a = 0x5E, .x = 0x01}, .pc = 0x0302, .cycles = 6, .memoryAfter = {{0x0234, 0x5E}}},
    {.name = "inc_absolute_x_cross", .origin = 0x0400, .program = {0xFE, 0xF0, 0x02}, .before = {.x = 0x10}, .memory = {{0x0300, 0x41}}, .after = {.x = 0x10}, .pc = 0x0403, .cycles = 7, .memoryAfter = {{0x0300, 0x42}}},
    {.name = "inc_absolute_x_same_page", .origin = 0x0400, .program = {0xFE, 0xF0, 0x02}, .before = {.x = 0x0F}, .memory = {{0x02FF, 0x41}}, .after = {.x = 0x0F}, .pc = 0x0403, .cycles = 7, .memoryAfter = {{0x02FF, 0x42}}},
    {.name = "asl_absolute_x_cross", .origin = 0x0400, .program = {0x1E, 0xF0, 0x02}, .before = {.x = 0x10}, .memory = {{0x0300, 0x40}}, .after = {.x = 0x10, .p = 0xA4}, .pc = 0x0403, .cycles = 7, .memoryAfter = {{0x0300, 0x80}}},
    {.name = "isc_absolute_x_cross", .origin = 0x0400, .program = {0xFF, 0xF0, 0x02}, .before = {.a = 0x05, .x = 0x10, .p = 0x25}, .memory = {{0x0300, 0x00}}, .after = {.a = 0x04, .x = 0x10, .p = 0x25}, .pc = 0x0403, .cycles = 8, .memoryAfter = {{0x0300, 0x01}}},
    {.name = "isc_absolute_x_same_page", .origin = 0x0400, .program = {0xFF, 0xF0, 0x02}, .before = {.a = 0x05, .x = 0x0F, .p = 0x25}, .memory = {{0x02FF, 0x00}}, .after = {.a = 0x04, .x = 0x0F, .p = 0x25}, .pc = 0x0403, .cycles = 7, .memoryAfter = {{0x02FF, 0x01}}},
    // Jumps.
    {.name = "jmp_absolute", .program = {0x4C, 0x34, 0x12}, .after = {}, .pc = 0x1234, .cycles = 3},
    {.name = "jmp_indirect", .origin = 0x0400, .program = {0x6C, 0x80, 0x03}, .memory = {{0x0380, 0x34}, {0x0381, 0x12}}, .after = {}, .pc = 0x1234, .cycles = 5},
    {.name = "jmp_indirect_stays_in_page", .origin = 0x0400, .program = {0x6C, 0xFF, 0x02}, .memory = {{0x02FF, 0x00}, {0x0200, 0x05}, {0x0300, 0x06}}, .after = {}, .pc = 0x0500, .cycles = 5},
    // Branches.
    {.name = "branch_taken_across_page", .origin = 0x02FD, .program = {0xD0, 0x02}, .after = {}, .pc = 0x0301, .cycles = 4},
    {.name = "branch_taken_to_itself", .program = {0xD0, 0xFE}, .after = {}, .pc = 0x0300, .cycles = 3},
    {.name = "branch_taken_back_across_page", .program = {0xD0, 0xF0}, .after = {}, .pc = 0x02F2, .cycles = 4},
    {.name = "branch_taken_forward_furthest", .program = {0xD0, 0x7F}, .after = {}, .pc = 0x0381, .cycles = 3},
    {.name = "branch_not_taken", .program = {0xF0, 0x05}, .after = {}, .pc = 0x0302, .cycles = 2},
};

}  // namespace

// Parameterised over the table above; each case is one instruction, checked for registers, pc,
// cycle count and any expected memory.
class Addressing : public testing::TestWithParam<InstructionCase> {};

TEST_P(Addressing, Executes) { expectInstruction(GetParam()); }

// The generator turns each case's name into its test name; gtest needs these names to be unique
// and made of letters, digits and underscores, which the snake_case names keep.
INSTANTIATE_TEST_SUITE_P(Cases, Addressing, testing::ValuesIn(addressingCases),
                         [](const testing::TestParamInfo<InstructionCase>& info) { return std::string(info.param.name); });

TEST(Branch, EachConditionTakenAndNotTaken) {
    struct Case {
        uint8_t opcode;
        uint8_t takenStatus;
        uint8_t notTakenStatus;
    };
    // Each pair differs from the base $24 only in the flag that its branch tests: $80 for N, $40
    // for V, $01 for C and $02 for Z.
    const Case cases[] = {
        {0x10, 0x24, 0xA4},  // BPL
        {0x30, 0xA4, 0x24},  // BMI
        {0x50, 0x24, 0x64},  // BVC
        {0x70, 0x64, 0x24},  // BVS
        {0x90, 0x24, 0x25},  // BCC
        {0xB0, 0x25, 0x24},  // BCS
        {0xD0, 0x24, 0x26},  // BNE
        {0xF0, 0x26, 0x24},  // BEQ
    };
    for (const Case& c : cases) {
        // Both cases share their names across opcodes, so the trace tags each failure with the
        // opcode.
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << int(c.opcode));
        // An offset of 4 from $0302 gives $0306, which is in the same page, so a taken branch
        // costs 3 cycles and one not taken costs 2 and stops at $0302.
        expectInstruction({.name = "taken", .program = {c.opcode, 0x04}, .before = {.p = c.takenStatus}, .after = {.p = c.takenStatus}, .pc = 0x0306, .cycles = 3});
        expectInstruction({.name = "not taken", .program = {c.opcode, 0x04}, .before = {.p = c.notTakenStatus}, .after = {.p = c.notTakenStatus}, .pc = 0x0302, .cycles = 2});
    }
}

// At $1FFF the offset byte would be $2000, a register whose read prints a message.
TEST(Branch, NotTakenReadsNothingPastTheOpcode) {
    CpuBench bench;
    // Memory at $0000-$07FF shows again at $1FFF, so this poke places the opcode right before the
    // register at $2000.
    bench.poke(0x07FF, {0xD0});  // BNE, seen at $1FFF
    bench.setRegisters({.p = 0x26});
    bench.cpu.pc = 0x1FFF;
    CaptureStdout();
    // With Z set the branch is not taken and costs 2 cycles, and nothing is printed, so the offset
    // byte at $2000 was never read.
    EXPECT_EQ(bench.runOne(), 2u);
    EXPECT_EQ(GetCapturedStdout(), "");
    // The pc still moves past the unread offset byte, just as for a branch that is not taken
    // anywhere else.
    EXPECT_EQ(bench.cpu.pc, 0x2001);

    // With Z clear the branch is taken, so the offset must come from $2000 and its message
    // appears, which shows the capture would have caught a stray read above.
    bench.setRegisters({.p = 0x24});
    bench.cpu.pc = 0x1FFF;
    CaptureStdout();
    bench.runOne();
    EXPECT_NE(GetCapturedStdout(), "");
}
