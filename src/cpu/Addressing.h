#pragma once
// Operand fetching, effective addresses, the page-cross penalties and the stack.
// Inline: every handler fetches through these, and each handler's own copy of the
// mode switch gets its own branch history.
#include "app/Emulator.h"
#include "cpu/CPU.h"

namespace parvex {

namespace addressing {
inline uint16_t word(uint8_t lo, uint8_t hi) { return uint16_t(hi << 8 | lo); }
inline constexpr uint16_t stackPage = 0x0100;
}  // namespace addressing

[[gnu::always_inline]] inline uint8_t CPU::fetchLow() { return emulator.busRead(uint16_t(pc + 1)); }

[[gnu::always_inline]] inline uint8_t CPU::fetchHigh() { return emulator.busRead(uint16_t(pc + 2)); }

// The low byte of an indexed address falls below the index exactly when the
// addition carried into the high byte, wrap past $FFFF included.
inline uint8_t CPU::readAbsoluteY(uint8_t lo, uint8_t hi) {
    const uint16_t address = uint16_t(addressing::word(lo, hi) + y);
    if (uint8_t(address) < y) ++instructionCycles;
    return emulator.busRead(address);
}

inline uint8_t CPU::readIndexedIndirect(uint8_t lo) { return emulator.busRead(indexedIndirectAddress(lo)); }

inline uint8_t CPU::readIndirectIndexed(uint8_t lo) {
    const uint16_t address = indirectIndexedAddress(lo);
    if (uint8_t(address) < y) ++instructionCycles;
    return emulator.busRead(address);
}

inline void CPU::writeIndexedIndirect(uint8_t lo, uint8_t value) {
    emulator.busWrite(indexedIndirectAddress(lo), value);
}

inline void CPU::writeIndirectIndexed(uint8_t lo, uint8_t value) {
    emulator.busWrite(indirectIndexedAddress(lo), value);
}

// Both pointer bytes come from page zero: the byte after $FF is $00.
inline uint16_t CPU::indexedIndirectAddress(uint8_t lo) {
    const uint8_t pointer = uint8_t(lo + x);
    return addressing::word(emulator.busRead(pointer), emulator.busRead(uint8_t(pointer + 1)));
}

inline uint16_t CPU::indirectIndexedAddress(uint8_t lo) {
    const uint16_t base = addressing::word(emulator.busRead(lo), emulator.busRead(uint8_t(lo + 1)));
    return uint16_t(base + y);
}

// Effective address of the memory modes that stores and read-modify-write
// instructions use; absolute,X charges the page-cross cycle only where the table
// marks the opcode.
[[gnu::always_inline]] inline uint16_t CPU::operandAddress(AddressingMode mode, uint8_t lo) {
    switch (mode) {
        case AddressingMode::ZeroPageX: return uint8_t(lo + x);
        case AddressingMode::ZeroPageY: return uint8_t(lo + y);
        case AddressingMode::Absolute: return addressing::word(lo, fetchHigh());
        case AddressingMode::AbsoluteX: {
            const uint16_t address = uint16_t(addressing::word(lo, fetchHigh()) + x);
            if (opcodeTable[opcode].pageCross && uint8_t(address) < x) ++instructionCycles;
            return address;
        }
        case AddressingMode::AbsoluteY: return uint16_t(addressing::word(lo, fetchHigh()) + y);
        case AddressingMode::IndexedIndirect: return indexedIndirectAddress(lo);
        case AddressingMode::IndirectIndexed: return indirectIndexedAddress(lo);
        default: return lo;  // zero page
    }
}

[[gnu::always_inline]] inline uint8_t CPU::readOperand() {
    const AddressingMode mode = opcodeTable[opcode].mode;
    const uint8_t lo = fetchLow();
    switch (mode) {
        case AddressingMode::Immediate: return lo;
        case AddressingMode::AbsoluteY: return readAbsoluteY(lo, fetchHigh());
        case AddressingMode::IndexedIndirect: return readIndexedIndirect(lo);
        case AddressingMode::IndirectIndexed: return readIndirectIndexed(lo);
        default: return emulator.busRead(operandAddress(mode, lo));
    }
}

[[gnu::always_inline]] inline void CPU::writeOperand(uint8_t value) {
    const AddressingMode mode = opcodeTable[opcode].mode;
    const uint8_t lo = fetchLow();
    switch (mode) {
        case AddressingMode::IndexedIndirect: writeIndexedIndirect(lo, value); return;
        case AddressingMode::IndirectIndexed: writeIndirectIndexed(lo, value); return;
        default: emulator.busWrite(operandAddress(mode, lo), value); return;
    }
}

inline void CPU::push(uint8_t value) {
    emulator.busWrite(uint16_t(addressing::stackPage + sp), value);
    --sp;
}

inline uint8_t CPU::pull() {
    ++sp;
    return emulator.busRead(uint16_t(addressing::stackPage + sp));
}

inline void CPU::setZeroNegative(uint8_t value) {
    zeroFlag = value == 0;
    negativeFlag = value >> 7;
}

inline void CPU::chargeCycles() { instructionCycles += opcodeTable[opcode].cycles; }

// `pc` advances by a branch on the length rather than by adding it: the length comes
// from the table through `opcode`, at the end of the opcode fetch, and the next
// instruction's fetch would wait for it; a predicted branch lets it start at once.
inline void CPU::finish() {
    const OpcodeInfo& info = opcodeTable[opcode];
    instructionCycles += info.cycles;
    switch (info.length) {
        case 1: [[likely]] pc = uint16_t(pc + 1); break;
        case 2: pc = uint16_t(pc + 2); break;
        case 3: pc = uint16_t(pc + 3); break;
        default: pc = uint16_t(pc + info.length); break;
    }
}

}  // namespace parvex
