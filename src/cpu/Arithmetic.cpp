// Logic, binary arithmetic (the decimal flag never changes it), comparisons and BIT.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

namespace {
// These are the two ISC opcodes that sbc recognises; any other opcode reaching sbc is a plain
// subtract.
constexpr uint8_t iscIndexedIndirect = 0xE3;
constexpr uint8_t iscAbsoluteX = 0xFF;
}  // namespace

// Carry out is bit 8 of the 9-bit sum; for example, a = $50 plus operand $50 with carry 0 gives
// $A0, carry 0 and overflow 1.
void CPU::addWithCarry(uint8_t operand) {
    const unsigned sum = unsigned(a) + operand + carryFlag;
    carryFlag = sum > 0xFF;
    // Both inputs share a sign and the result's sign differs.
    overflowFlag = ((a ^ sum) & ~(a ^ operand) & 0x80) != 0;
    a = uint8_t(sum);
    setZeroNegative(a);
}

void CPU::subtractWithBorrow(uint8_t operand) {
    // Carry is the inverse of borrow: a = $00 minus operand $01 with carry 1 gives -1, so carry
    // clears and a wraps to $FF.
    const int difference = int(a) - int(operand) - (1 - carryFlag);
    carryFlag = difference >= 0;
    // Overflow needs operands of differing sign and a result whose sign differs from a; bit 7 of
    // the negative int equals bit 7 of the wrapped byte.
    overflowFlag = ((a ^ operand) & (a ^ difference) & 0x80) != 0;
    a = uint8_t(difference);
    setZeroNegative(a);
}

void CPU::compare(uint8_t reg) {
    const uint8_t operand = readOperand();
    carryFlag = reg >= operand;
    zeroFlag = reg == operand;
    negativeFlag = uint8_t(reg - operand) >> 7;
    finish();
}

void CPU::ora() {
    a |= readOperand();
    setZeroNegative(a);
    finish();
}

void CPU::and_() {
    a &= readOperand();
    setZeroNegative(a);
    finish();
}

void CPU::eor() {
    a ^= readOperand();
    setZeroNegative(a);
    finish();
}

void CPU::adc() {
    addWithCarry(readOperand());
    finish();
}

// Also serves ISC: increment memory, then subtract the new value.
void CPU::sbc() {
    if (opcode == iscIndexedIndirect || opcode == iscAbsoluteX) {
        // The address is computed once, so the read and the write hit the same location.
        const uint16_t address = operandAddress(opcodeTable[opcode].mode, fetchLow());
        const uint8_t value = uint8_t(emulator.busRead(address) + 1);
        emulator.busWrite(address, value);
        subtractWithBorrow(value);
    } else {
        subtractWithBorrow(readOperand());
    }
    finish();
}

void CPU::cmp() { compare(a); }

void CPU::cpx() { compare(x); }

void CPU::cpy() { compare(y); }

void CPU::bit() {
    const uint8_t operand = readOperand();
    zeroFlag = (a & operand) == 0;
    // Bits 6 and 7 come from the operand itself, not from a AND operand.
    overflowFlag = (operand >> 6) & 1;
    negativeFlag = operand >> 7;
    finish();
}

}  // namespace parvex
