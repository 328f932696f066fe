#pragma once
#include <cstdint>
#include <cstdio>

namespace parvex {

class Emulator;

// The console's 6502-family processor: registers, unpacked flags, the opcode
// dispatch table and the budgeted step loop.
class CPU {
public:
    using Handler = void (CPU::*)();

    explicit CPU(Emulator& emulator);
    ~CPU();
    CPU(const CPU&) = delete;
    CPU& operator=(const CPU&) = delete;

    // Runs whole instructions until `budget` cycles are spent; returns the cycles
    // consumed, stall cycles included.
    uint32_t step(float budget);
    uint8_t packStatus() const;

    uint8_t nmiPending = 0;
    uint16_t pc = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t a = 0;
    uint8_t carryFlag = 0;
    uint8_t zeroFlag = 0;
    uint8_t interruptFlag = 1;
    uint8_t decimalFlag = 0;
    uint8_t breakFlag = 1;
    uint8_t reservedFlag = 1;
    uint8_t overflowFlag = 0;
    uint8_t negativeFlag = 0;
    uint8_t sp = 0xFD;
    uint32_t totalCycles = 0;
    uint32_t instructionCycles = 0;
    uint8_t opcode = 0;
    Emulator& emulator;
    Handler handlers[256] = {};
    std::FILE* traceFile = nullptr;

    // Set once a halt opcode has been reached; cleared by the reset.
    bool halted = false;
    // Set once an invalid opcode has stopped the program (when the exit hook returns).
    bool stopped = false;
};

}  // namespace parvex
