#pragma once
// Stack pushes and pulls, flag instructions, no-operations and the halt. Inline:
// included by the dispatch grid alone.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"
#include "cpu/ControlFlow.h"

namespace parvex {

inline void CPU::pha() {
    push(a);
    finish();
}

inline void CPU::php() {
    reservedFlag = 1;
    push(uint8_t(packStatus() | controlFlow::breakBits));
    finish();
}

inline void CPU::pla() {
    a = pull();
    setZeroNegative(a);
    finish();
}

inline void CPU::plp() {
    unpackStatus(pull());
    finish();
}

inline void CPU::changeFlag(uint8_t& flag, uint8_t value) {
    flag = value;
    finish();
}

inline void CPU::clc() { changeFlag(carryFlag, 0); }

inline void CPU::sec() { changeFlag(carryFlag, 1); }

inline void CPU::cli() { changeFlag(interruptFlag, 0); }

inline void CPU::sei() { changeFlag(interruptFlag, 1); }

inline void CPU::cld() { changeFlag(decimalFlag, 0); }

inline void CPU::sed() { changeFlag(decimalFlag, 1); }

inline void CPU::clv() { changeFlag(overflowFlag, 0); }

inline void CPU::nop() { finish(); }

// Leaves `pc` on the opcode and charges nothing; `step` lets the rest of its budget
// pass and the processor stays halted until the next reset.
inline void CPU::halt() {
    emulator.host.console.print("CPU HALT!\n");
    halted = true;
}

}  // namespace parvex
