#pragma once
// Operand fetching, effective addresses, the page-cross penalties and the stack.
// The addressing mode is a template argument: each opcode's handler is compiled for
// its own mode and keeps no switch on it.
#include "app/Emulator.h"
#include "cpu/CPU.h"

namespace parvex {

namespace addressing {
inline uint16_t word(uint8_t lo, uint8_t hi) { return uint16_t(hi << 8 | lo); }
inline constexpr uint16_t stackPage = 0x0100;

// Bytes of an instruction in each mode, the opcode included.
constexpr uint8_t lengthOf(AddressingMode mode) {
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

// A read of the program's own bytes: the same as busRead, with the cartridge's
// program memory, where nearly all code runs, tested first.
[[gnu::always_inline]] inline uint8_t readProgram(Emulator& emulator, uint16_t address) {
    return address >= 0x8000 ? emulator.cartridge->readPrg(address) : emulator.busRead(address);
}
}  // namespace addressing

[[gnu::always_inline]] inline uint8_t CPU::fetchLow() { return addressing::readProgram(emulator, uint16_t(pc + 1)); }

[[gnu::always_inline]] inline uint8_t CPU::fetchHigh() { return addressing::readProgram(emulator, uint16_t(pc + 2)); }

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
template <AddressingMode mode>
[[gnu::always_inline]] inline uint16_t CPU::operandAddress(uint8_t lo) {
    using enum AddressingMode;
    if constexpr (mode == ZeroPage) {
        return lo;
    } else if constexpr (mode == ZeroPageX) {
        return uint8_t(lo + x);
    } else if constexpr (mode == ZeroPageY) {
        return uint8_t(lo + y);
    } else if constexpr (mode == Absolute) {
        return addressing::word(lo, fetchHigh());
    } else if constexpr (mode == AbsoluteX) {
        const uint16_t address = uint16_t(addressing::word(lo, fetchHigh()) + x);
        if (opcodeTable[opcode].pageCross && uint8_t(address) < x) ++instructionCycles;
        return address;
    } else if constexpr (mode == AbsoluteY) {
        return uint16_t(addressing::word(lo, fetchHigh()) + y);
    } else if constexpr (mode == IndexedIndirect) {
        return indexedIndirectAddress(lo);
    } else {
        static_assert(mode == IndirectIndexed, "not a memory operand mode");
        return indirectIndexedAddress(lo);
    }
}

template <AddressingMode mode>
[[gnu::always_inline]] inline uint8_t CPU::readOperand() {
    using enum AddressingMode;
    const uint8_t lo = fetchLow();
    if constexpr (mode == Immediate)
        return lo;
    else if constexpr (mode == AbsoluteY)
        return readAbsoluteY(lo, fetchHigh());
    else if constexpr (mode == IndexedIndirect)
        return readIndexedIndirect(lo);
    else if constexpr (mode == IndirectIndexed)
        return readIndirectIndexed(lo);
    else
        return emulator.busRead(operandAddress<mode>(lo));
}

template <AddressingMode mode>
[[gnu::always_inline]] inline void CPU::writeOperand(uint8_t value) {
    using enum AddressingMode;
    const uint8_t lo = fetchLow();
    if constexpr (mode == IndexedIndirect)
        writeIndexedIndirect(lo, value);
    else if constexpr (mode == IndirectIndexed)
        writeIndirectIndexed(lo, value);
    else
        emulator.busWrite(operandAddress<mode>(lo), value);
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

// The length follows from the mode, so `pc` advances by a constant and the next
// opcode fetch need not wait for a table look-up.
template <AddressingMode mode>
inline void CPU::finish() {
    chargeCycles();
    pc = uint16_t(pc + addressing::lengthOf(mode));
}

}  // namespace parvex
