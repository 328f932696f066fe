// The processor core: construction, the budgeted step loop, the NMI entry and the
// status byte.
#include "cpu/CPU.h"

#include <algorithm>
#include <cstdio>

#include "app/Emulator.h"
#include "cpu/Addressing.h"
#include "cpu/TraceFile.h"

namespace parvex {

namespace {

constexpr uint16_t nmiVector = 0xFFFA;
constexpr uint16_t irqVector = 0xFFFE;
constexpr uint32_t interruptCycles = 7;

// A budget above 0 truncated toward zero, without overflowing the count.
uint32_t wholeCycles(float budget) {
    constexpr float limit = 4294967296.0f;
    return budget >= limit ? UINT32_MAX : uint32_t(budget);
}

// What a halted or stopped processor reports for a budget above 0: all of it, and at
// least one cycle so the caller's accounting keeps moving.
uint32_t idleCycles(float budget) { return std::max<uint32_t>(wholeCycles(budget), 1); }

// Below 2^24 every float a budget can fall to, minus whole cycles, is exact while it
// stays above 0 (its unit in the last place is at most 1), so counting the cycles in
// integers stops at the same instruction as subtracting them from the float.
constexpr float exactBudgetLimit = 16777216.0f;

}  // namespace

CPU::CPU(Emulator& emulator) : emulator(emulator) {
    std::copy(dispatchTable.begin(), dispatchTable.end(), std::begin(handlers));
    // The trace file is only ever created empty; a failure to open it changes nothing.
    traceFile = openTraceFile(emulator.host.traceFilePath);
}

CPU::~CPU() {
    if (traceFile != nullptr) std::fclose(traceFile);
}

uint32_t CPU::step(float budget) {
    if (!(budget > 0.0f)) return 0;
    if (halted || stopped) [[unlikely]]
        return idleCycles(budget);
    if (budget < exactBudgetLimit) [[likely]] {
        const uint32_t whole = uint32_t(budget);
        return stepWithin(whole, float(whole) < budget ? whole + 1 : whole);
    }

    uint32_t used = 0;
    uint32_t& stall = emulator.stallCycles;
    do {
        if (stall != 0) [[unlikely]] {
            const uint32_t whole = wholeCycles(budget);
            if (whole <= stall) {
                stall -= whole;
                return used + whole;
            }
            budget -= float(stall);
            used += stall;
            stall = 0;
        }

        runInstruction();
        used += instructionCycles;
        budget -= float(instructionCycles);
        // A halt leaves `pc` on its opcode: the rest of the budget passes idle.
        if (halted || stopped) [[unlikely]]
            return budget > 0.0f ? used + idleCycles(budget) : used;
    } while (budget > 0.0f);
    return used;
}

// `step` for a budget between `whole` and `whole` + 1 cycles (`ceiling`, the least
// whole number not below it): instructions run while fewer than `ceiling` cycles are
// used, and what is left of the budget rounds down to `whole` - used.
uint32_t CPU::stepWithin(uint32_t whole, uint32_t ceiling) {
    uint32_t used = 0;
    uint32_t& stall = emulator.stallCycles;
    do {
        if (stall != 0) [[unlikely]] {
            const uint32_t left = whole - used;
            if (left <= stall) {
                stall -= left;
                return used + left;
            }
            used += stall;
            stall = 0;
        }

        runInstruction();
        used += instructionCycles;
        if (halted || stopped) [[unlikely]]
            return used < ceiling ? used + std::max<uint32_t>(whole - used, 1) : used;
    } while (used < ceiling);
    return used;
}

inline void CPU::runInstruction() {
    instructionCycles = 0;
    // An IRQ held off by the flag costs only this branch.
    if (interruptInputs != 0) [[unlikely]]
        serveInterrupt();
    opcode = addressing::readProgram(emulator, pc);
    const Handler handler = handlers[opcode];
    if (handler != nullptr) [[likely]]
        handler(*this);
    else
        stopOnInvalidOpcode();
    totalCycles += instructionCycles;
}

// The interrupt-disable flag does not hold an NMI off; an NMI goes first.
void CPU::serveInterrupt() {
    if (nmiPending) {
        enterInterrupt(nmiVector);
        nmiPending = 0;
    } else if (!interruptFlag) {
        enterInterrupt(irqVector);
    }
}

void CPU::enterInterrupt(uint16_t vector) {
    push(uint8_t(pc >> 8));
    push(uint8_t(pc));
    breakFlag = 0;
    push(packStatus());
    interruptFlag = 1;
    pc = emulator.readWord(vector);
    instructionCycles += interruptCycles;
}

void CPU::stopOnInvalidOpcode() {
    stopped = true;
    emulator.host.console.print((stopReason().text + "\n").c_str());
}

Reason CPU::stopReason() const {
    if (!stopped) return {};
    char text[40];
    std::snprintf(text, sizeof text, "ERROR!!! Invalid opcode value: $%02x", opcode);
    return {Reason::Kind::InvalidOpcode, text};
}

uint8_t CPU::packStatus() const {
    return uint8_t(negativeFlag << 7 | overflowFlag << 6 | reservedFlag << 5 | breakFlag << 4 | decimalFlag << 3 |
                   interruptFlag << 2 | zeroFlag << 1 | carryFlag);
}

void CPU::unpackStatus(uint8_t status) {
    carryFlag = status & 1;
    zeroFlag = (status >> 1) & 1;
    interruptFlag = (status >> 2) & 1;
    decimalFlag = (status >> 3) & 1;
    breakFlag = (status >> 4) & 1;
    reservedFlag = 1;
    overflowFlag = (status >> 6) & 1;
    negativeFlag = status >> 7;
}

}  // namespace parvex
