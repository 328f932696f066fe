// The processor's registers, flags and counters. The handler table and the trace file
// belong to the program, not to the machine's state.
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "cpu/CPU.h"

namespace parvex {

void CPU::saveState(StateWriter& out) const {
    out.field(nmiPending);
    out.field(pc);
    out.field(x);
    out.field(y);
    out.field(a);
    out.field(carryFlag);
    out.field(zeroFlag);
    out.field(interruptFlag);
    out.field(decimalFlag);
    out.field(breakFlag);
    out.field(reservedFlag);
    out.field(overflowFlag);
    out.field(negativeFlag);
    out.field(sp);
    out.field(totalCycles);
    out.field(instructionCycles);
    out.field(opcode);
    out.field(halted);
    out.field(stopped);
}

void CPU::loadState(StateReader& in) {
    in.field(nmiPending, 0, 1, "pending NMI");
    in.field(pc, "program counter");
    in.field(x, "X register");
    in.field(y, "Y register");
    in.field(a, "accumulator");
    // Each flag is one bit wide: packStatus shifts it into place unmasked.
    in.field(carryFlag, 0, 1, "carry flag");
    in.field(zeroFlag, 0, 1, "zero flag");
    in.field(interruptFlag, 0, 1, "interrupt flag");
    in.field(decimalFlag, 0, 1, "decimal flag");
    in.field(breakFlag, 0, 1, "break flag");
    in.field(reservedFlag, 0, 1, "reserved flag");
    in.field(overflowFlag, 0, 1, "overflow flag");
    in.field(negativeFlag, 0, 1, "negative flag");
    in.field(sp, "stack pointer");
    in.field(totalCycles, "total cycle count");
    in.field(instructionCycles, "instruction cycle count");
    in.field(opcode, "opcode");
    in.field(halted, "halt flag");
    in.field(stopped, "stop flag");
}

}  // namespace parvex
