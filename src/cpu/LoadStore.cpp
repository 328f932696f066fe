// Loads, stores and register transfers.
#include <cstdio>

#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

namespace {
constexpr uint8_t ldaAbsolute = 0xAD;
// A mirror of PPUSTATUS; LDA absolute announces every read of it.
constexpr uint16_t probedAddress = 0x3FFA;
}  // namespace

void CPU::lda() {
    if (opcode == ldaAbsolute) {
        const uint8_t lo = fetchLow();
        if (uint16_t(fetchHigh() << 8 | lo) == probedAddress) emulator.host.console.print("Found");
    }
    a = readOperand();
    setZeroNegative(a);
    finish();
}

void CPU::ldx() {
    x = readOperand();
    setZeroNegative(x);
    finish();
}

void CPU::ldy() {
    y = readOperand();
    setZeroNegative(y);
    finish();
}

void CPU::lax() {
    a = x = readOperand();
    setZeroNegative(a);
    finish();
}

void CPU::sta() {
    writeOperand(a);
    finish();
}

void CPU::stx() {
    writeOperand(x);
    finish();
}

void CPU::sty() {
    writeOperand(y);
    finish();
}

void CPU::tax() {
    x = a;
    setZeroNegative(x);
    finish();
}

void CPU::tay() {
    y = a;
    setZeroNegative(y);
    finish();
}

void CPU::txa() {
    a = x;
    setZeroNegative(a);
    finish();
}

void CPU::tya() {
    a = y;
    setZeroNegative(a);
    finish();
}

void CPU::tsx() {
    x = sp;
    setZeroNegative(x);
    finish();
}

// The only transfer that leaves the flags alone.
void CPU::txs() {
    sp = x;
    finish();
}

}  // namespace parvex
