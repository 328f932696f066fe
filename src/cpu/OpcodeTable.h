#pragma once
#include <array>
#include <cstdint>

namespace parvex {

enum class AddressingMode : uint8_t {
    Implied,
    Accumulator,
    Immediate,
    ZeroPage,
    ZeroPageX,
    ZeroPageY,
    Absolute,
    AbsoluteX,
    AbsoluteY,
    IndexedIndirect,  // (zp,X)
    IndirectIndexed,  // (zp),Y
    Indirect,         // JMP only
    Relative,         // branches only
};

// What the processor knows about one opcode. An empty mnemonic marks an invalid
// opcode; the halt opcodes have length 0 because `pc` stays on them.
struct OpcodeInfo {
    const char* mnemonic = nullptr;
    AddressingMode mode = AddressingMode::Implied;
    uint8_t length = 1;
    uint8_t cycles = 0;
    // One more cycle when the indexed address lies in another page than its base.
    bool pageCross = false;
};

// The modes by the short names that the opcode table and the dispatch grid are
// written in, so that their rows read like the rows of a published opcode matrix.
struct ModeNames {
    static constexpr auto impl = AddressingMode::Implied;
    static constexpr auto acc = AddressingMode::Accumulator;
    static constexpr auto imm = AddressingMode::Immediate;
    static constexpr auto zp = AddressingMode::ZeroPage;
    static constexpr auto zpX = AddressingMode::ZeroPageX;
    static constexpr auto zpY = AddressingMode::ZeroPageY;
    static constexpr auto abs = AddressingMode::Absolute;
    static constexpr auto absX = AddressingMode::AbsoluteX;
    static constexpr auto absY = AddressingMode::AbsoluteY;
    static constexpr auto indX = AddressingMode::IndexedIndirect;
    static constexpr auto indY = AddressingMode::IndirectIndexed;
    static constexpr auto ind = AddressingMode::Indirect;
    static constexpr auto rel = AddressingMode::Relative;
};

namespace detail {

// The table in opcode order, written with the short mode names.
struct OpcodeRows : ModeNames {
    static constexpr std::array<OpcodeInfo, 256> build() {
        constexpr bool plus = true;
        constexpr OpcodeInfo ___{};
        constexpr OpcodeInfo HLT{"HLT", impl, 0, 0};

        // Two lines per high nibble: low nibbles 0-7, then 8-F.
        // clang-format off
        return {{
/* 00 */ {"BRK", impl, 1, 7}, {"ORA", indX, 2, 6}, HLT, ___, ___, {"ORA", zp, 2, 3}, {"ASL", zp, 2, 5}, ___,
/* 08 */ {"PHP", impl, 1, 3}, {"ORA", imm, 2, 2}, {"ASL", acc, 1, 2}, ___, ___, {"ORA", abs, 3, 4}, {"ASL", abs, 3, 6}, ___,
/* 10 */ {"BPL", rel, 2, 2}, {"ORA", indY, 2, 5, plus}, HLT, ___, ___, {"ORA", zpX, 2, 4}, {"ASL", zpX, 2, 6}, ___,
/* 18 */ {"CLC", impl, 1, 2}, {"ORA", absY, 3, 4, plus}, {"NOP", impl, 1, 2}, ___, ___, {"ORA", absX, 3, 4, plus}, {"ASL", absX, 3, 7}, ___,
/* 20 */ {"JSR", abs, 3, 6}, {"AND", indX, 2, 6}, HLT, ___, {"BIT", zp, 2, 3}, {"AND", zp, 2, 3}, {"ROL", zp, 2, 5}, ___,
/* 28 */ {"PLP", impl, 1, 4}, {"AND", imm, 2, 2}, {"ROL", acc, 1, 2}, ___, {"BIT", abs, 3, 4}, {"AND", abs, 3, 4}, {"ROL", abs, 3, 6}, ___,
/* 30 */ {"BMI", rel, 2, 2}, {"AND", indY, 2, 5, plus}, HLT, ___, ___, {"AND", zpX, 2, 4}, {"ROL", zpX, 2, 6}, ___,
/* 38 */ {"SEC", impl, 1, 2}, {"AND", absY, 3, 4, plus}, {"NOP", impl, 1, 2}, ___, ___, {"AND", absX, 3, 4, plus}, {"ROL", absX, 3, 7}, ___,
/* 40 */ {"RTI", impl, 1, 6}, {"EOR", indX, 2, 6}, HLT, ___, ___, {"EOR", zp, 2, 3}, {"LSR", zp, 2, 5}, ___,
/* 48 */ {"PHA", impl, 1, 3}, {"EOR", imm, 2, 2}, {"LSR", acc, 1, 2}, ___, {"JMP", abs, 3, 3}, {"EOR", abs, 3, 4}, {"LSR", abs, 3, 6}, ___,
/* 50 */ {"BVC", rel, 2, 2}, {"EOR", indY, 2, 5, plus}, HLT, ___, ___, {"EOR", zpX, 2, 4}, {"LSR", zpX, 2, 6}, ___,
/* 58 */ {"CLI", impl, 1, 2}, {"EOR", absY, 3, 4, plus}, ___, ___, ___, {"EOR", absX, 3, 4, plus}, {"LSR", absX, 3, 7}, ___,
/* 60 */ {"RTS", impl, 1, 6}, {"ADC", indX, 2, 6}, HLT, ___, ___, {"ADC", zp, 2, 3}, {"ROR", zp, 2, 5}, ___,
/* 68 */ {"PLA", impl, 1, 4}, {"ADC", imm, 2, 2}, {"ROR", acc, 1, 2}, ___, {"JMP", ind, 3, 5}, {"ADC", abs, 3, 4}, {"ROR", abs, 3, 6}, ___,
/* 70 */ {"BVS", rel, 2, 2}, {"ADC", indY, 2, 5, plus}, HLT, ___, ___, {"ADC", zpX, 2, 4}, {"ROR", zpX, 2, 6}, ___,
/* 78 */ {"SEI", impl, 1, 2}, {"ADC", absY, 3, 4, plus}, ___, ___, ___, {"ADC", absX, 3, 4, plus}, {"ROR", absX, 3, 7}, ___,
/* 80 */ {"NOP", impl, 1, 2}, {"STA", indX, 2, 6}, {"NOP", impl, 1, 2}, ___, {"STY", zp, 2, 3}, {"STA", zp, 2, 3}, {"STX", zp, 2, 3}, ___,
/* 88 */ {"DEY", impl, 1, 2}, ___, {"TXA", impl, 1, 2}, ___, {"STY", abs, 3, 4}, {"STA", abs, 3, 4}, {"STX", abs, 3, 4}, ___,
/* 90 */ {"BCC", rel, 2, 2}, {"STA", indY, 2, 6}, HLT, ___, {"STY", zpX, 2, 4}, {"STA", zpX, 2, 4}, {"STX", zpY, 2, 4}, ___,
/* 98 */ {"TYA", impl, 1, 2}, {"STA", absY, 3, 5}, {"TXS", impl, 1, 2}, ___, ___, {"STA", absX, 3, 5}, ___, ___,
/* A0 */ {"LDY", imm, 2, 2}, {"LDA", indX, 2, 6}, {"LDX", imm, 2, 2}, {"LAX", indX, 2, 6}, {"LDY", zp, 2, 3}, {"LDA", zp, 2, 3}, {"LDX", zp, 2, 3}, {"LAX", zp, 2, 3},
/* A8 */ {"TAY", impl, 1, 2}, {"LDA", imm, 2, 2}, {"TAX", impl, 1, 2}, ___, {"LDY", abs, 3, 4}, {"LDA", abs, 3, 4}, {"LDX", abs, 3, 4}, {"LAX", abs, 3, 4},
/* B0 */ {"BCS", rel, 2, 2}, {"LDA", indY, 2, 5, plus}, HLT, {"LAX", indY, 2, 5, plus}, {"LDY", zpX, 2, 4}, {"LDA", zpX, 2, 4}, {"LDX", zpY, 2, 4}, {"LAX", zpY, 2, 4},
/* B8 */ {"CLV", impl, 1, 2}, {"LDA", absY, 3, 4, plus}, {"TSX", impl, 1, 2}, ___, {"LDY", absX, 3, 4, plus}, {"LDA", absX, 3, 4, plus}, {"LDX", absY, 3, 4, plus}, {"LAX", absY, 3, 4, plus},
/* C0 */ {"CPY", imm, 2, 2}, {"CMP", indX, 2, 6}, ___, ___, {"CPY", zp, 2, 3}, {"CMP", zp, 2, 3}, {"DEC", zp, 2, 5}, ___,
/* C8 */ {"INY", impl, 1, 2}, {"CMP", imm, 2, 2}, {"DEX", impl, 1, 2}, ___, {"CPY", abs, 3, 4}, {"CMP", abs, 3, 4}, {"DEC", abs, 3, 6}, ___,
/* D0 */ {"BNE", rel, 2, 2}, {"CMP", indY, 2, 5, plus}, HLT, ___, ___, {"CMP", zpX, 2, 4}, {"DEC", zpX, 2, 6}, ___,
/* D8 */ {"CLD", impl, 1, 2}, {"CMP", absY, 3, 4, plus}, ___, ___, ___, {"CMP", absX, 3, 4, plus}, {"DEC", absX, 3, 7}, ___,
/* E0 */ {"CPX", imm, 2, 2}, {"SBC", indX, 2, 6}, ___, {"ISC", indX, 2, 8}, {"CPX", zp, 2, 3}, {"SBC", zp, 2, 3}, {"INC", zp, 2, 5}, ___,
/* E8 */ {"INX", impl, 1, 2}, {"SBC", imm, 2, 2}, {"NOP", impl, 1, 2}, {"SBC", imm, 2, 2}, {"CPX", abs, 3, 4}, {"SBC", abs, 3, 4}, {"INC", abs, 3, 6}, ___,
/* F0 */ {"BEQ", rel, 2, 2}, {"SBC", indY, 2, 5, plus}, HLT, ___, ___, {"SBC", zpX, 2, 4}, {"INC", zpX, 2, 6}, ___,
/* F8 */ {"SED", impl, 1, 2}, {"SBC", absY, 3, 4, plus}, ___, ___, ___, {"SBC", absX, 3, 4, plus}, {"INC", absX, 3, 7}, {"ISC", absX, 3, 7, plus},
        }};
        // clang-format on
    }
};

}  // namespace detail

// Mnemonic, mode, length and base cycles of every opcode; the handlers take their
// cycles and lengths from here, and the trace its instruction lengths.
inline constexpr std::array<OpcodeInfo, 256> opcodeTable = detail::OpcodeRows::build();

}  // namespace parvex
