// The opcode table and the dispatch grid against the instruction listing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "CpuBench.h"
#include "cpu/OpcodeTable.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// The instruction listing: opcode, mode, cycles, "+" for the page-cross cycle.
struct ListingRow {
    // Mnemonic shared by every opcode cell in the row's string.
    const char* mnemonic;
    // Cells separated by ';', each "$opcode mode cycles"; parseListing reads the mode through
    // modeNames and only the leading number of the cycles word, so "2/3/4" counts as 2 and "4+" as
    // 4 with the page-cross flag set.
    const char* opcodes;
};

// Each opcode may appear only once across all rows, and parseListing flags a repeat; a row can
// list several opcodes for one mode, as the five implied NOPs and the two immediate SBCs do.
const ListingRow listing[] = {
    {"ADC", "$69 imm 2; $65 zp 3; $75 zp,X 4; $6D abs 4; $7D abs,X 4+; $79 abs,Y 4+; $61 (ind,X) 6; $71 (ind),Y 5+"},
    {"AND", "$29 imm 2; $25 zp 3; $35 zp,X 4; $2D abs 4; $3D abs,X 4+; $39 abs,Y 4+; $21 (ind,X) 6; $31 (ind),Y 5+"},
    {"ASL", "$0A A 2; $06 zp 5; $16 zp,X 6; $0E abs 6; $1E abs,X 7"},
    {"BCC", "$90 rel 2/3/4"},
    {"BCS", "$B0 rel 2/3/4"},
    {"BEQ", "$F0 rel 2/3/4"},
    {"BIT", "$24 zp 3; $2C abs 4"},
    {"BMI", "$30 rel 2/3/4"},
    {"BNE", "$D0 rel 2/3/4"},
    {"BPL", "$10 rel 2/3/4"},
    {"BRK", "$00 impl 7"},
    {"BVC", "$50 rel 2/3/4"},
    {"BVS", "$70 rel 2/3/4"},
    {"CLC", "$18 impl 2"},
    {"CLD", "$D8 impl 2"},
    {"CLI", "$58 impl 2"},
    {"CLV", "$B8 impl 2"},
    {"CMP", "$C9 imm 2; $C5 zp 3; $D5 zp,X 4; $CD abs 4; $DD abs,X 4+; $D9 abs,Y 4+; $C1 (ind,X) 6; $D1 (ind),Y 5+"},
    {"CPX", "$E0 imm 2; $E4 zp 3; $EC abs 4"},
    {"CPY", "$C0 imm 2; $C4 zp 3; $CC abs 4"},
    {"DEC", "$C6 zp 5; $D6 zp,X 6; $CE abs 6; $DE abs,X 7"},
    {"DEX", "$CA impl 2"},
    {"DEY", "$88 impl 2"},
    {"EOR", "$49 imm 2; $45 zp 3; $55 zp,X 4; $4D abs 4; $5D abs,X 4+; $59 abs,Y 4+; $41 (ind,X) 6; $51 (ind),Y 5+"},
    {"INC", "$E6 zp 5; $F6 zp,X 6; $EE abs 6; $FE abs,X 7"},
    {"INX", "$E8 impl 2"},
    {"INY", "$C8 impl 2"},
    {"ISC", "$E3 (ind,X) 8; $FF abs,X 7+"},
    {"JMP", "$4C abs 3; $6C ind 5"},
    {"JSR", "$20 abs 6"},
    {"LAX", "$A7 zp 3; $B7 zp,Y 4; $AF abs 4; $BF abs,Y 4+; $A3 (ind,X) 6; $B3 (ind),Y 5+"},
    {"LDA", "$A9 imm 2; $A5 zp 3; $B5 zp,X 4; $AD abs 4; $BD abs,X 4+; $B9 abs,Y 4+; $A1 (ind,X) 6; $B1 (ind),Y 5+"},
    {"LDX", "$A2 imm 2; $A6 zp 3; $B6 zp,Y 4; $AE abs 4; $BE abs,Y 4+"},
    {"LDY", "$A0 imm 2; $A4 zp 3; $B4 zp,X 4; $AC abs 4; $BC abs,X 4+"},
    {"LSR", "$4A A 2; $46 zp 5; $56 zp,X 6; $4E abs 6; $5E abs,X 7"},
    {"NOP", "$EA impl 2; $1A impl 2; $3A impl 2; $80 impl 2; $82 impl 2"},
    {"ORA", "$09 imm 2; $05 zp 3; $15 zp,X 4; $0D abs 4; $1D abs,X 4+; $19 abs,Y 4+; $01 (ind,X) 6; $11 (ind),Y 5+"},
    {"PHA", "$48 impl 3"},
    {"PHP", "$08 impl 3"},
    {"PLA", "$68 impl 4"},
    {"PLP", "$28 impl 4"},
    {"ROL", "$2A A 2; $26 zp 5; $36 zp,X 6; $2E abs 6; $3E abs,X 7"},
    {"ROR", "$6A A 2; $66 zp 5; $76 zp,X 6; $6E abs 6; $7E abs,X 7"},
    {"RTI", "$40 impl 6"},
    {"RTS", "$60 impl 6"},
    {"SBC", "$E9 imm 2; $EB imm 2; $E5 zp 3; $F5 zp,X 4; $ED abs 4; $FD abs,X 4+; $F9 abs,Y 4+; $E1 (ind,X) 6; $F1 (ind),Y 5+"},
    {"SEC", "$38 impl 2"},
    {"SED", "$F8 impl 2"},
    {"SEI", "$78 impl 2"},
    {"STA", "$85 zp 3; $95 zp,X 4; $8D abs 4; $9D abs,X 5; $99 abs,Y 5; $81 (ind,X) 6; $91 (ind),Y 6"},
    {"STX", "$86 zp 3; $96 zp,Y 4; $8E abs 4"},
    {"STY", "$84 zp 3; $94 zp,X 4; $8C abs 4"},
    {"TAX", "$AA impl 2"},
    {"TAY", "$A8 impl 2"},
    {"TSX", "$BA impl 2"},
    {"TXA", "$8A impl 2"},
    {"TXS", "$9A impl 2"},
    {"TYA", "$98 impl 2"},
};

// Opcodes that must be filled table entries named HLT with zero length and zero cycles, while
// staying out of the listing.
const uint8_t haltOpcodes[] = {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2};

// Opcodes with no handler and no mnemonic; with the 164 listed opcodes and the 12 halts they cover
// all 256 values.
const uint8_t invalidOpcodes[] = {
    0x03, 0x04, 0x07, 0x0B, 0x0C, 0x0F, 0x13, 0x14, 0x17, 0x1B, 0x1C, 0x1F, 0x23, 0x27, 0x2B, 0x2F,
    0x33, 0x34, 0x37, 0x3B, 0x3C, 0x3F, 0x43, 0x44, 0x47, 0x4B, 0x4F, 0x53, 0x54, 0x57, 0x5A, 0x5B,
    0x5C, 0x5F, 0x63, 0x64, 0x67, 0x6B, 0x6F, 0x73, 0x74, 0x77, 0x7A, 0x7B, 0x7C, 0x7F, 0x83, 0x87,
    0x89, 0x8B, 0x8F, 0x93, 0x97, 0x9B, 0x9C, 0x9E, 0x9F, 0xAB, 0xBB, 0xC2, 0xC3, 0xC7, 0xCB, 0xCF,
    0xD3, 0xD4, 0xD7, 0xDA, 0xDB, 0xDC, 0xDF, 0xE2, 0xE7, 0xEF, 0xF3, 0xF4, 0xF7, 0xFA, 0xFB, 0xFC,
};

// Maps the listing's mode words to the table's enum; modeNames.at throws std::out_of_range on any
// word not here, which ends the test with an error.
const std::map<std::string, AddressingMode> modeNames = {
    {"impl", AddressingMode::Implied},          {"A", AddressingMode::Accumulator},
    {"imm", AddressingMode::Immediate},         {"zp", AddressingMode::ZeroPage},
    {"zp,X", AddressingMode::ZeroPageX},        {"zp,Y", AddressingMode::ZeroPageY},
    {"abs", AddressingMode::Absolute},          {"abs,X", AddressingMode::AbsoluteX},
    {"abs,Y", AddressingMode::AbsoluteY},       {"(ind,X)", AddressingMode::IndexedIndirect},
    {"(ind),Y", AddressingMode::IndirectIndexed}, {"ind", AddressingMode::Indirect},
    {"rel", AddressingMode::Relative},
};

// Length implied by the mode: one byte for the opcode alone, three with a 16-bit operand, and two
// for all other modes, relative branches included, which take one operand byte.
int lengthOf(AddressingMode mode) {
    switch (mode) {
        case AddressingMode::Implied:
        case AddressingMode::Accumulator: return 1;
        case AddressingMode::Absolute:
        case AddressingMode::AbsoluteX:
        case AddressingMode::AbsoluteY:
        case AddressingMode::Indirect: return 3;
        default: return 2;
    }
}

// One parsed cell of the listing: the expected opcodeTable entry apart from its length, which
// lengthOf derives from the mode.
struct ListedOpcode {
    std::string mnemonic;
    AddressingMode mode;
    int cycles;
    bool pageCross;
};

// Flattens the listing into opcode → expected entry; for example "$7D abs,X 4+" gives 0x7D → ADC,
// AbsoluteX, 4 cycles, page cross true. The stream extraction skips the space that follows each
// ';'.
std::map<int, ListedOpcode> parseListing() {
    std::map<int, ListedOpcode> result;
    for (const ListingRow& row : listing) {
        std::stringstream cells(row.opcodes);
        std::string cell;
        while (std::getline(cells, cell, ';')) {
            std::stringstream words(cell);
            std::string opcode, mode, cycles;
            words >> opcode >> mode >> cycles;
            // substr(1) drops the '$' so stoi reads the rest as hex.
            const int value = std::stoi(opcode.substr(1), nullptr, 16);
            // Checked before the assignment below, which would otherwise overwrite the earlier
            // cell without notice.
            EXPECT_EQ(result.count(value), 0u) << opcode << " listed twice";
            result[value] = {row.mnemonic, modeNames.at(mode), std::stoi(cycles), cycles.back() == '+'};
        }
    }
    return result;
}

}  // namespace

TEST(OpcodeTable, MatchesTheListingCellByCell) {
    const std::map<int, ListedOpcode> listed = parseListing();
    ASSERT_EQ(listed.size(), 164u);  // 151 documented + 13 further opcodes
    for (const auto& [opcode, expected] : listed) {
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode);
        // opcodeTable is indexed by the raw opcode, so each parsed value must lie in 0..255.
        const OpcodeInfo& info = opcodeTable[opcode];
        // Comparing a null mnemonic with a std::string below would read through a null pointer, so
        // the test stops here instead.
        ASSERT_NE(info.mnemonic, nullptr);
        // Compares text, not pointers, because the expected side is a std::string.
        EXPECT_EQ(info.mnemonic, expected.mnemonic);
        EXPECT_EQ(info.mode, expected.mode);
        EXPECT_EQ(info.cycles, expected.cycles);
        EXPECT_EQ(info.pageCross, expected.pageCross);
        const bool oneByteNop = opcode == 0x80 || opcode == 0x82;
        EXPECT_EQ(info.length, oneByteNop ? 1 : lengthOf(expected.mode));
    }
    // Halt opcodes lie outside the listing yet must still be filled entries.
    for (const uint8_t opcode : haltOpcodes) {
        EXPECT_EQ(listed.count(opcode), 0u);
        EXPECT_STREQ(opcodeTable[opcode].mnemonic, "HLT");
        EXPECT_EQ(opcodeTable[opcode].length, 0);
        EXPECT_EQ(opcodeTable[opcode].cycles, 0);
    }
}

TEST(OpcodeTable, InvalidOpcodesAreExactlyTheEmptyEntries) {
    CpuBench bench;
    // Built as a set, so a repeated value in invalidOpcodes would shrink it below 80 and fail the
    // size check.
    const std::set<int> invalid(std::begin(invalidOpcodes), std::end(invalidOpcodes));
    ASSERT_EQ(invalid.size(), 80u);
    int filled = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode);
        // An opcode counts as empty when the processor's dispatch grid has no handler for it.
        const bool empty = bench.cpu.handlers[opcode] == nullptr;
        EXPECT_EQ(empty, invalid.count(opcode) == 1);
        // The grid and the table must agree: no handler exactly when no mnemonic.
        EXPECT_EQ(empty, opcodeTable[opcode].mnemonic == nullptr);
        filled += !empty;
    }
    // 176 = 164 listed + 12 halts, the complement of the 80 invalid opcodes.
    EXPECT_EQ(filled, 176);
}

// One handler per instruction and addressing mode: two opcodes share a handler
// exactly when the table gives them the same mnemonic and mode (the five implied
// NOPs, the two immediate SBCs, the halts), so a grid cell compiled for another mode
// than its table row shows up as a wrong pairing. ISC has its own.
TEST(OpcodeTable, OneHandlerPerInstructionAndMode) {
    CpuBench bench;
    // Holds the first handler seen for each (mnemonic, mode) pair.
    std::map<std::pair<std::string, AddressingMode>, CPU::Handler> byInstruction;
    for (int opcode = 0; opcode < 256; ++opcode) {
        const CPU::Handler handler = bench.cpu.handlers[opcode];
        if (handler == nullptr) continue;
        const std::pair key{std::string(opcodeTable[opcode].mnemonic), opcodeTable[opcode].mode};
        // emplace leaves an existing entry unchanged, so it->second is the first opcode's handler
        // for this key and each later opcode is compared against it.
        const auto it = byInstruction.emplace(key, handler).first;
        EXPECT_TRUE(it->second == handler) << "opcode $" << std::hex << opcode << " (" << key.first << ")";
    }
    // 176 filled opcodes minus the repeats inside shared keys: 4 extra implied NOPs, 1 extra
    // immediate SBC and 11 extra halts leave 160.
    EXPECT_EQ(byInstruction.size(), 160u);
    // Each key must own a different handler, so no two instructions or modes are served by one
    // function.
    std::set<CPU::Handler> distinct;
    for (const auto& [instruction, handler] : byInstruction)
        EXPECT_TRUE(distinct.insert(handler).second) << instruction.first << " shares another instruction's handler";
}

TEST(OpcodeTable, FreshProcessorState) {
    TestMachine machine;
    const CPU& cpu = *machine.emulator->cpu;
    EXPECT_EQ(cpu.packStatus(), 0x34);
    EXPECT_EQ(cpu.sp, 0xFD);
    EXPECT_EQ(cpu.nmiPending, 0);
    // OR-ing the three registers checks that all of them are zero in one comparison.
    EXPECT_EQ(cpu.a | cpu.x | cpu.y, 0);
    EXPECT_EQ(cpu.totalCycles, 0u);
    EXPECT_FALSE(cpu.halted || cpu.stopped);
}
