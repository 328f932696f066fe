/*
 * Each shift, rotate, increment and decrement is a template on the addressing mode. Each one
 * passes a lambda that computes the new byte, and sets carry where needed, to readModifyWrite.
 * That shared body applies the lambda to `a` or to the byte at the operand address, writes the
 * result back, sets Z and N from it and calls finish for the mode. The register increments and
 * decrements skip that body and call the mode-less finish.
 */
#pragma once
// Shifts, rotates, increments and decrements, on `a` or on memory. Inline: included
// by the dispatch grid alone.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

// One read and one write of the same address, or `a` in accumulator mode.
template <AddressingMode mode, typename Operation>
inline void CPU::readModifyWrite(Operation operation) {
    // The branch is chosen at compile time, so the accumulator forms never fetch an operand byte
    // or touch the bus.
    if constexpr (mode == AddressingMode::Accumulator) {
        a = operation(a);
        setZeroNegative(a);
    } else {
        const uint16_t address = operandAddress<mode>(fetchLow());
        const uint8_t value = operation(emulator.busRead(address));
        emulator.busWrite(address, value);
        setZeroNegative(value);
    }
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::asl() {
    readModifyWrite<mode>([this](uint8_t value) {
        carryFlag = value >> 7;
        return uint8_t(value << 1);
    });
}

template <AddressingMode mode>
inline void CPU::lsr() {
    readModifyWrite<mode>([this](uint8_t value) {
        carryFlag = value & 1;
        return uint8_t(value >> 1);
    });
}

template <AddressingMode mode>
inline void CPU::rol() {
    readModifyWrite<mode>([this](uint8_t value) {
        // Bit 7 moves into carry while the old carry fills bit 0: ROL of $80 with carry 0 gives
        // $00, setting both Z and carry.
        const uint8_t result = uint8_t(value << 1 | carryFlag);
        carryFlag = value >> 7;
        return result;
    });
}

template <AddressingMode mode>
inline void CPU::ror() {
    readModifyWrite<mode>([this](uint8_t value) {
        const uint8_t result = uint8_t(value >> 1 | carryFlag << 7);
        carryFlag = value & 1;
        return result;
    });
}

template <AddressingMode mode>
inline void CPU::inc() {
    readModifyWrite<mode>([](uint8_t value) { return uint8_t(value + 1); });
}

template <AddressingMode mode>
inline void CPU::dec() {
    // DEC of $00 wraps to $FF and sets N.
    readModifyWrite<mode>([](uint8_t value) { return uint8_t(value - 1); });
}

inline void CPU::inx() {
    ++x;
    setZeroNegative(x);
    finish();
}

inline void CPU::iny() {
    ++y;
    setZeroNegative(y);
    finish();
}

inline void CPU::dex() {
    --x;
    setZeroNegative(x);
    finish();
}

inline void CPU::dey() {
    --y;
    setZeroNegative(y);
    finish();
}

}  // namespace parvex
