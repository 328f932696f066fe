// Shifts, rotates, increments and decrements, on `a` or on memory.
#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/CPU.h"

namespace parvex {

// One read and one write of the same address, or `a` in accumulator mode.
template <typename Operation>
void CPU::readModifyWrite(Operation operation) {
    // The mode is looked up from the opcode table at run time, so one body serves every mode, as
    // long as `opcode` still holds the instruction being executed.
    const AddressingMode mode = opcodeTable[opcode].mode;
    if (mode == AddressingMode::Accumulator) {
        a = operation(a);
        setZeroNegative(a);
    } else {
        // The first operand byte is fetched here and handed to operandAddress together with the
        // mode.
        const uint16_t address = operandAddress(mode, fetchLow());
        const uint8_t value = operation(emulator.busRead(address));
        emulator.busWrite(address, value);
        // Z and N follow the byte written, not the byte read: INC of $FF writes $00 and sets Z.
        setZeroNegative(value);
    }
    finish();
}

void CPU::asl() {
    readModifyWrite([this](uint8_t value) {
        // ASL of $81 sets carry to 1 and yields $02.
        carryFlag = value >> 7;
        return uint8_t(value << 1);
    });
}

void CPU::lsr() {
    readModifyWrite([this](uint8_t value) {
        carryFlag = value & 1;
        return uint8_t(value >> 1);
    });
}

void CPU::rol() {
    readModifyWrite([this](uint8_t value) {
        // Old carry is read before it is replaced: ROL of $80 with carry 1 gives $01 and carry 1.
        const uint8_t result = uint8_t(value << 1 | carryFlag);
        carryFlag = value >> 7;
        return result;
    });
}

void CPU::ror() {
    readModifyWrite([this](uint8_t value) {
        // ROR of $01 with carry 1 gives $80 and carry 1.
        const uint8_t result = uint8_t(value >> 1 | carryFlag << 7);
        carryFlag = value & 1;
        return result;
    });
}

void CPU::inc() {
    readModifyWrite([](uint8_t value) { return uint8_t(value + 1); });
}

void CPU::dec() {
    readModifyWrite([](uint8_t value) { return uint8_t(value - 1); });
}

void CPU::inx() {
    // X wraps: $FF becomes $00 and sets Z.
    ++x;
    setZeroNegative(x);
    finish();
}

void CPU::iny() {
    ++y;
    setZeroNegative(y);
    finish();
}

void CPU::dex() {
    --x;
    setZeroNegative(x);
    finish();
}

void CPU::dey() {
    --y;
    setZeroNegative(y);
    finish();
}

}  // namespace parvex
