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

// The shared bodies: a load sets Z and N from the value loaded, a store leaves the
// flags alone.
template <AddressingMode mode>
inline void CPU::load(uint8_t& reg) {
    reg = readOperand<mode>();
    setZeroNegative(reg);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::store(uint8_t reg) {
    writeOperand<mode>(reg);
    finish<mode>();
}

inline void CPU::transfer(uint8_t value, uint8_t& to) {
    to = value;
    setZeroNegative(to);
    finish();
}

template <AddressingMode mode>
inline void CPU::lda() {
    if constexpr (mode == AddressingMode::Absolute) {
        const uint8_t lo = fetchLow();
        if (uint16_t(fetchHigh() << 8 | lo) == loadStore::probedAddress) emulator.host.console.print("Found");
    }
    load<mode>(a);
}

template <AddressingMode mode>
inline void CPU::ldx() { load<mode>(x); }

template <AddressingMode mode>
inline void CPU::ldy() { load<mode>(y); }

template <AddressingMode mode>
inline void CPU::lax() {
    a = x = readOperand<mode>();
    setZeroNegative(a);
    finish<mode>();
}

template <AddressingMode mode>
inline void CPU::sta() { store<mode>(a); }

template <AddressingMode mode>
inline void CPU::stx() { store<mode>(x); }

template <AddressingMode mode>
inline void CPU::sty() { store<mode>(y); }

inline void CPU::tax() { transfer(a, x); }

inline void CPU::tay() { transfer(a, y); }

inline void CPU::txa() { transfer(x, a); }

inline void CPU::tya() { transfer(y, a); }

inline void CPU::tsx() { transfer(sp, x); }

// The only transfer that leaves the flags alone.
inline void CPU::txs() {
    sp = x;
    finish();
}

}  // namespace parvex
