#pragma once
// Logic, binary arithmetic (the decimal flag never changes it), comparisons, BIT and
// ISC. Inline: included by the dispatch grid alone, where each opcode's handler is
// compiled whole.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

inline void CPU::addWithCarry(uint8_t operand) {
    const unsigned sum = unsigned(a) + operand + carryFlag;
    carryFlag = sum > 0xFF;
    // Both inputs share a sign and the result's sign differs.
    overflowFlag = ((a ^ sum) & ~(a ^ operand) & 0x80) != 0;
    a = uint8_t(sum);
    setZeroNegative(a);
}

inline void CPU::subtractWithBorrow(uint8_t operand) {
    const int difference = int(a) - int(operand) - (1 - carryFlag);
    carryFlag = difference >= 0;
    overflowFlag = ((a ^ operand) & (a ^ difference) & 0x80) != 0;
    a = uint8_t(difference);
    setZeroNegative(a);
}

template <AddressingMode mode>
inline void CPU::compare(uint8_t reg) {
    const uint8_t operand = readOperand<mode>();
    carryFlag = reg >= operand;
    zeroFlag = reg == operand;
    negativeFlag = uint8_t(reg - operand) >> 7;
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::ora() {
    a |= readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::and_() {
    a &= readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::eor() {
    a ^= readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::adc() {
    addWithCarry(readOperand<mode>());
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::sbc() {
    subtractWithBorrow(readOperand<mode>());
    finish<mode>();
}

// Increment memory, then subtract the new value.
template <AddressingMode mode>
inline void CPU::isc() {
    const uint16_t address = operandAddress<mode>(fetchLow());
    const uint8_t value = uint8_t(emulator.busRead(address) + 1);
    emulator.busWrite(address, value);
    subtractWithBorrow(value);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::cmp() {
    compare<mode>(a);
}

template <AddressingMode mode>
inline void CPU::cpx() {
    compare<mode>(x);
}

template <AddressingMode mode>
inline void CPU::cpy() {
    compare<mode>(y);
}

template <AddressingMode mode>
inline void CPU::bit() {
    const uint8_t operand = readOperand<mode>();
    zeroFlag = (a & operand) == 0;
    overflowFlag = (operand >> 6) & 1;
    negativeFlag = operand >> 7;
    finish<mode>();
}

}  // namespace parvex
