#pragma once
// Jumps, subroutine calls and returns, BRK and RTI, and the conditional branches.
// Inline: included by the dispatch grid alone.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

namespace controlFlow {
inline constexpr uint16_t breakVector = 0xFFFE;
inline constexpr uint8_t breakBits = 0x30;  // bits 4 and 5 of a status pushed by software
}  // namespace controlFlow

template <AddressingMode mode>
inline void CPU::jmp() {
    using addressing::word;
    const uint8_t lo = fetchLow();
    const uint16_t pointer = word(lo, fetchHigh());
    if constexpr (mode == AddressingMode::Absolute) {
        pc = pointer;
    } else {
        static_assert(mode == AddressingMode::Indirect, "JMP is absolute or indirect");
        if (lo == 0xFF)
            // The pointer's high byte never carries: JMP ($02FF) reads $02FF and $0200.
            pc = word(emulator.busRead(pointer), emulator.busRead(uint16_t(pointer & 0xFF00)));
        else
            pc = emulator.readWord(pointer);
    }
    chargeCycles();
}

// Pushes the address of its own last byte; RTS adds the missing 1.
inline void CPU::jsr() {
    const uint8_t lo = fetchLow();
    const uint16_t target = addressing::word(lo, fetchHigh());
    const uint16_t last = uint16_t(pc + 2);
    push(uint8_t(last >> 8));
    push(uint8_t(last));
    pc = target;
    chargeCycles();
}

inline void CPU::rts() {
    const uint8_t lo = pull();
    pc = uint16_t(addressing::word(lo, pull()) + 1);
    chargeCycles();
}

inline void CPU::rti() {
    unpackStatus(pull());
    const uint8_t lo = pull();
    pc = addressing::word(lo, pull());
    chargeCycles();
}

// The byte after BRK is skipped on return.
inline void CPU::brk() {
    const uint16_t next = uint16_t(pc + 2);
    push(uint8_t(next >> 8));
    push(uint8_t(next));
    push(uint8_t(packStatus() | controlFlow::breakBits));
    interruptFlag = 1;
    pc = emulator.readWord(controlFlow::breakVector);
    chargeCycles();
}

// A branch not taken never reads its offset byte.
inline void CPU::branch(bool taken) {
    chargeCycles();
    const uint16_t next = uint16_t(pc + 2);
    if (!taken) {
        pc = next;
        return;
    }
    const uint16_t target = uint16_t(next + int8_t(fetchLow()));
    instructionCycles += (target >> 8) == (next >> 8) ? 1 : 2;
    pc = target;
}

inline void CPU::bpl() { branch(negativeFlag == 0); }
inline void CPU::bmi() { branch(negativeFlag != 0); }
inline void CPU::bvc() { branch(overflowFlag == 0); }
inline void CPU::bvs() { branch(overflowFlag != 0); }
inline void CPU::bcc() { branch(carryFlag == 0); }
inline void CPU::bcs() { branch(carryFlag != 0); }
inline void CPU::bne() { branch(zeroFlag == 0); }
inline void CPU::beq() { branch(zeroFlag != 0); }

}  // namespace parvex
