// Stack pushes and pulls, flag instructions, no-operations and the halt.
#include <cstdio>

#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

namespace {
constexpr uint8_t breakBits = 0x30;  // bits 4 and 5 of a status pushed by software
}  // namespace

void CPU::pha() {
    push(a);
    finish();
}

void CPU::php() {
    reservedFlag = 1;
    push(uint8_t(packStatus() | breakBits));
    finish();
}

void CPU::pla() {
    a = pull();
    setZeroNegative(a);
    finish();
}

void CPU::plp() {
    unpackStatus(pull());
    finish();
}

void CPU::clc() {
    carryFlag = 0;
    finish();
}

void CPU::sec() {
    carryFlag = 1;
    finish();
}

void CPU::cli() {
    interruptFlag = 0;
    finish();
}

void CPU::sei() {
    interruptFlag = 1;
    finish();
}

void CPU::cld() {
    decimalFlag = 0;
    finish();
}

void CPU::sed() {
    decimalFlag = 1;
    finish();
}

void CPU::clv() {
    overflowFlag = 0;
    finish();
}

void CPU::nop() { finish(); }

// Leaves `pc` on the opcode and charges nothing; `step` lets the rest of its budget
// pass and the processor stays halted until the next reset.
void CPU::halt() {
    emulator.host.console.print("CPU HALT!\n");
    halted = true;
}

}  // namespace parvex
