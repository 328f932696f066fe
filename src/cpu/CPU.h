#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

#include "app/CacheLine.h"
#include "cpu/OpcodeTable.h"
#include "host/Reason.h"

namespace parvex {

class Emulator;
struct DispatchGrid;

// The console's 6502-family processor: registers, unpacked flags, the opcode
// dispatch table and the budgeted step loop.
class alignas(cacheLine) CPU {
public:
    // One plain function per opcode: the instruction compiled for that opcode's mode.
    using Handler = void (*)(CPU&);

    explicit CPU(Emulator& emulator);
    ~CPU();
    CPU(const CPU&) = delete;
    CPU& operator=(const CPU&) = delete;

    // Runs whole instructions until `budget` cycles are spent; returns the cycles
    // consumed, stall cycles included.
    uint32_t step(float budget);
    uint8_t packStatus() const;
    // Loads the flags from a pulled status byte; bit 5 always reads back as 1.
    void unpackStatus(uint8_t status);

    // Registers, flags and counters, for saving and loading alike (state/StateWriter.h,
    // state/StateReader.h). The handler table and the trace file belong to the program.
    template <class Archive>
    void serialize(Archive& state) {
        state.field(nmiPending, 0, 1, "pending NMI");
        state.field(pc, "program counter");
        state.field(x, "X register");
        state.field(y, "Y register");
        state.field(a, "accumulator");
        // Each flag is one bit wide: packStatus shifts it into place unmasked.
        state.field(carryFlag, 0, 1, "carry flag");
        state.field(zeroFlag, 0, 1, "zero flag");
        state.field(interruptFlag, 0, 1, "interrupt flag");
        state.field(decimalFlag, 0, 1, "decimal flag");
        state.field(breakFlag, 0, 1, "break flag");
        state.field(reservedFlag, 0, 1, "reserved flag");
        state.field(overflowFlag, 0, 1, "overflow flag");
        state.field(negativeFlag, 0, 1, "negative flag");
        state.field(sp, "stack pointer");
        state.field(totalCycles, "total cycle count");
        state.field(instructionCycles, "instruction cycle count");
        state.field(opcode, "opcode");
        state.field(halted, "halt flag");
        state.field(stopped, "stop flag");
        if (state.version() >= 2) state.field(irqLine, 0, 1, "IRQ line");
    }

    // The two interrupt inputs. irqLine is a level the cartridge raises and lowers,
    // served between instructions while the interrupt-disable flag is clear. The step
    // loop tests both at once as `interruptInputs`, so the second input costs it nothing.
    union {
        struct {
            uint8_t nmiPending = 0;
            uint8_t irqLine = 0;
        };
        uint16_t interruptInputs;
    };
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
    // Set once an invalid opcode has stopped the program; nothing runs after it, the
    // reset included.
    bool stopped = false;
    // Why the processor stopped ("ERROR!!! Invalid opcode value: $04"); no reason while
    // it runs. `opcode` still holds the one it stopped on.
    Reason stopReason() const;

private:
    // The grid of instructions lives in Dispatch.cpp and reaches them from there.
    friend struct DispatchGrid;
    // The handlers in opcode order, copied into `handlers` at construction.
    static const std::array<Handler, 256> dispatchTable;

    // Core (CPU.cpp).
    uint32_t stepWithin(uint32_t whole, uint32_t ceiling);
    void runInstruction();
    void serveInterrupt();
    void enterInterrupt(uint16_t vector);
    void stopOnInvalidOpcode();

    // Addressing, the stack and the shared flag update (Addressing.h, inline).
    void push(uint8_t value);
    uint8_t pull();
    void setZeroNegative(uint8_t value);
    uint8_t fetchLow();
    uint8_t fetchHigh();
    uint8_t readAbsoluteY(uint8_t lo, uint8_t hi);
    uint8_t readIndexedIndirect(uint8_t lo);
    uint8_t readIndirectIndexed(uint8_t lo);
    void writeIndexedIndirect(uint8_t lo, uint8_t value);
    void writeIndirectIndexed(uint8_t lo, uint8_t value);
    uint16_t indexedIndirectAddress(uint8_t lo);
    uint16_t indirectIndexedAddress(uint8_t lo);
    template <AddressingMode mode> uint16_t operandAddress(uint8_t lo);
    template <AddressingMode mode> uint8_t readOperand();
    template <AddressingMode mode> void writeOperand(uint8_t value);
    void chargeCycles();
    template <AddressingMode mode = AddressingMode::Implied> void finish();

    // Shared bodies of several handlers.
    void addWithCarry(uint8_t operand);
    void subtractWithBorrow(uint8_t operand);
    template <AddressingMode mode> void compare(uint8_t reg);
    void branch(bool taken);
    template <AddressingMode mode, typename Operation> void readModifyWrite(Operation operation);
    template <AddressingMode mode> void load(uint8_t& reg);
    template <AddressingMode mode> void store(uint8_t reg);
    void transfer(uint8_t value, uint8_t& to);
    void changeFlag(uint8_t& flag, uint8_t value);

    // Loads, stores and transfers (LoadStore.h).
    template <AddressingMode mode> void lda();
    template <AddressingMode mode> void ldx();
    template <AddressingMode mode> void ldy();
    template <AddressingMode mode> void lax();
    template <AddressingMode mode> void sta();
    template <AddressingMode mode> void stx();
    template <AddressingMode mode> void sty();
    void tax();
    void tay();
    void txa();
    void tya();
    void tsx();
    void txs();

    // Logic, arithmetic and comparisons (Arithmetic.h).
    template <AddressingMode mode> void ora();
    template <AddressingMode mode> void and_();
    template <AddressingMode mode> void eor();
    template <AddressingMode mode> void adc();
    template <AddressingMode mode> void sbc();
    template <AddressingMode mode> void isc();
    template <AddressingMode mode> void cmp();
    template <AddressingMode mode> void cpx();
    template <AddressingMode mode> void cpy();
    template <AddressingMode mode> void bit();

    // Shifts, rotates, increments and decrements (ReadModifyWrite.h).
    template <AddressingMode mode> void asl();
    template <AddressingMode mode> void lsr();
    template <AddressingMode mode> void rol();
    template <AddressingMode mode> void ror();
    template <AddressingMode mode> void inc();
    template <AddressingMode mode> void dec();
    void inx();
    void iny();
    void dex();
    void dey();

    // Jumps, calls, returns, interrupts and branches (ControlFlow.h).
    template <AddressingMode mode> void jmp();
    void jsr();
    void rts();
    void rti();
    void brk();
    void bpl();
    void bmi();
    void bvc();
    void bvs();
    void bcc();
    void bcs();
    void bne();
    void beq();

    // Stack, flags, no-operations and the halt (StackAndFlags.h).
    void pha();
    void php();
    void pla();
    void plp();
    void clc();
    void sec();
    void cli();
    void sei();
    void cld();
    void sed();
    void clv();
    void nop();
    void halt();
};

}  // namespace parvex
