// Operand fetching, effective addresses and the page-cross penalties.
#include "app/Emulator.h"
#include "cpu/CPU.h"

namespace parvex {

namespace {

uint16_t word(uint8_t lo, uint8_t hi) { return uint16_t(hi << 8 | lo); }

}  // namespace

uint8_t CPU::fetchLow() { return emulator.busRead(uint16_t(pc + 1)); }

uint8_t CPU::fetchHigh() { return emulator.busRead(uint16_t(pc + 2)); }

// The low byte of an indexed address falls below the index exactly when the
// addition carried into the high byte, wrap past $FFFF included.
uint8_t CPU::readAbsoluteY(uint8_t lo, uint8_t hi) {
    const uint16_t address = uint16_t(word(lo, hi) + y);
    if (uint8_t(address) < y) ++instructionCycles;
    return emulator.busRead(address);
}

uint8_t CPU::readIndexedIndirect(uint8_t lo) { return emulator.busRead(indexedIndirectAddress(lo)); }

uint8_t CPU::readIndirectIndexed(uint8_t lo) {
    const uint16_t address = indirectIndexedAddress(lo);
    if (uint8_t(address) < y) ++instructionCycles;
    return emulator.busRead(address);
}

void CPU::writeIndexedIndirect(uint8_t lo, uint8_t value) { emulator.busWrite(indexedIndirectAddress(lo), value); }

void CPU::writeIndirectIndexed(uint8_t lo, uint8_t value) { emulator.busWrite(indirectIndexedAddress(lo), value); }

// Both pointer bytes come from page zero: the byte after $FF is $00.
uint16_t CPU::indexedIndirectAddress(uint8_t lo) {
    const uint8_t pointer = uint8_t(lo + x);
    return word(emulator.busRead(pointer), emulator.busRead(uint8_t(pointer + 1)));
}

uint16_t CPU::indirectIndexedAddress(uint8_t lo) {
    const uint16_t base = word(emulator.busRead(lo), emulator.busRead(uint8_t(lo + 1)));
    return uint16_t(base + y);
}

// Effective address of the memory modes that stores and read-modify-write
// instructions use; absolute,X charges the page-cross cycle only where the table
// marks the opcode.
uint16_t CPU::operandAddress(AddressingMode mode, uint8_t lo) {
    switch (mode) {
        case AddressingMode::ZeroPageX: return uint8_t(lo + x);
        case AddressingMode::ZeroPageY: return uint8_t(lo + y);
        case AddressingMode::Absolute: return word(lo, fetchHigh());
        case AddressingMode::AbsoluteX: {
            const uint16_t address = uint16_t(word(lo, fetchHigh()) + x);
            if (opcodeTable[opcode].pageCross && uint8_t(address) < x) ++instructionCycles;
            return address;
        }
        case AddressingMode::AbsoluteY: return uint16_t(word(lo, fetchHigh()) + y);
        case AddressingMode::IndexedIndirect: return indexedIndirectAddress(lo);
        case AddressingMode::IndirectIndexed: return indirectIndexedAddress(lo);
        default: return lo;  // zero page
    }
}

uint8_t CPU::readOperand() {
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

void CPU::writeOperand(uint8_t value) {
    const AddressingMode mode = opcodeTable[opcode].mode;
    const uint8_t lo = fetchLow();
    switch (mode) {
        case AddressingMode::IndexedIndirect: writeIndexedIndirect(lo, value); return;
        case AddressingMode::IndirectIndexed: writeIndirectIndexed(lo, value); return;
        default: emulator.busWrite(operandAddress(mode, lo), value); return;
    }
}

void CPU::chargeCycles() { instructionCycles += opcodeTable[opcode].cycles; }

void CPU::finish() {
    const OpcodeInfo& info = opcodeTable[opcode];
    instructionCycles += info.cycles;
    pc = uint16_t(pc + info.length);
}

}  // namespace parvex
