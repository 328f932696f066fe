// Power-on and soft reset of the Emulator.
#include "app/Emulator.h"
#include "cpu/CPU.h"

namespace parvex {

// Only the first reset after power-on clears A, X, Y and the flags and sets the stack pointer to
// $FD; later resets keep the registers as they are.
void Emulator::reset() {
    host.console.print("***************************\nSOFT RESET!\n***************************\n");
    CPU& c = *cpu;
    if (!poweredOn) {
        c.a = c.x = c.y = 0;
        c.sp = 0xFD;
        c.carryFlag = c.zeroFlag = c.decimalFlag = c.overflowFlag = c.negativeFlag = 0;
        c.interruptFlag = c.breakFlag = c.reservedFlag = 1;
    } else {
        // A soft reset moves the stack pointer down three, wrapping in eight bits: $01 becomes
        // $FE.
        c.sp = uint8_t(c.sp - 3);
    }
    c.interruptFlag = 1;
    stallCycles = 0;
    c.instructionCycles = 0;
    c.totalCycles = 0;
    c.halted = false;
    cycleTarget = 0.0f;
    cyclesDone = 0;
    // Execution starts at the word read from the reset vector at $FFFC.
    c.pc = readWord(0xFFFC);
}

}  // namespace parvex
