// Placeholder until the processor lands.
#include "cpu/CPU.h"

#include "app/Emulator.h"

namespace parvex {

CPU::CPU(Emulator& emulator) : emulator(emulator) {
    if (emulator.host.traceFilePath != nullptr) traceFile = std::fopen(emulator.host.traceFilePath, "w");
}

CPU::~CPU() {
    if (traceFile != nullptr) std::fclose(traceFile);
}

uint32_t CPU::step(float budget) {
    if (!(budget > 0.0f)) return 0;
    return uint32_t(budget) + 1;
}

uint8_t CPU::packStatus() const {
    return uint8_t(negativeFlag << 7 | overflowFlag << 6 | reservedFlag << 5 | breakFlag << 4 | decimalFlag << 3 |
                   interruptFlag << 2 | zeroFlag << 1 | carryFlag);
}

}  // namespace parvex
