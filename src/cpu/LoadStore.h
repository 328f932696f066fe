#pragma once
// Loads, stores and register transfers. Inline: included by the dispatch grid alone.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

namespace loadStore {
// A mirror of PPUSTATUS; LDA absolute announces every read of it.
inline constexpr uint16_t probedAddress = 0x3FFA;
}  // namespace loadStore

template <AddressingMode mode>
inline void CPU::lda() {
    if constexpr (mode == AddressingMode::Absolute) {
        const uint8_t lo = fetchLow();
        if (uint16_t(fetchHigh() << 8 | lo) == loadStore::probedAddress) emulator.host.console.print("Found");
    }
    a = readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::ldx() {
    x = readOperand<mode>();
    setZeroNegative(x);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::ldy() {
    y = readOperand<mode>();
    setZeroNegative(y);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::lax() {
    a = x = readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::sta() {
    writeOperand<mode>(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::stx() {
    writeOperand<mode>(x);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::sty() {
    writeOperand<mode>(y);
    finish<mode>();
}

inline void CPU::tax() {
    x = a;
    setZeroNegative(x);
    finish();
}

inline void CPU::tay() {
    y = a;
    setZeroNegative(y);
    finish();
}

inline void CPU::txa() {
    a = x;
    setZeroNegative(a);
    finish();
}

inline void CPU::tya() {
    a = y;
    setZeroNegative(a);
    finish();
}

inline void CPU::tsx() {
    x = sp;
    setZeroNegative(x);
    finish();
}

// The only transfer that leaves the flags alone.
inline void CPU::txs() {
    sp = x;
    finish();
}

}  // namespace parvex
