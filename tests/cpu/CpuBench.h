#pragma once
// A machine whose programs run from internal RAM: the reset vector points at
// $0300, NMI at $0400 and BRK at $0500, and each test pokes the bytes it needs.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestMachine.h"
#include "cpu/CPU.h"

namespace parvex::test {

struct Poke {
    uint16_t address;
    uint8_t value;
};

// Register state; `p` is the status byte as packStatus gives it.
struct Registers {
    uint8_t a = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t sp = 0xFD;
    uint8_t p = 0x24;
    bool operator==(const Registers&) const = default;
};

inline std::string describe(const Registers& r) {
    char text[48];
    std::snprintf(text, sizeof text, "A:%02X X:%02X Y:%02X SP:%02X P:%02X", r.a, r.x, r.y, r.sp, r.p);
    return text;
}

class CpuBench {
public:
    static constexpr uint16_t resetAddress = 0x0300;
    static constexpr uint16_t nmiAddress = 0x0400;
    static constexpr uint16_t breakAddress = 0x0500;

    TestMachine machine;
    Emulator& emulator;
    CPU& cpu;

    CpuBench() : emulator(*machine.emulator), cpu(*machine.emulator->cpu) {
        const ImageLayout layout{};
        std::vector<uint8_t> image = makeImage(layout);
        const uint16_t vectors[] = {nmiAddress, resetAddress, breakAddress};
        for (int i = 0; i < 3; ++i) {
            image[prgOffset(layout, 1, 0x3FFA + 2 * i)] = uint8_t(vectors[i]);
            image[prgOffset(layout, 1, 0x3FFB + 2 * i)] = uint8_t(vectors[i] >> 8);
        }
        machine.load(image);
        machine.powerOn();
    }

    void poke(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (const uint8_t value : bytes) emulator.busWrite(address++, value);
    }
    uint8_t peek(uint16_t address) { return machine.cartridge.ram[address & 0x07FF]; }

    void setRegisters(const Registers& r) {
        cpu.a = r.a;
        cpu.x = r.x;
        cpu.y = r.y;
        cpu.sp = r.sp;
        cpu.unpackStatus(r.p);
    }
    Registers registers() const { return {cpu.a, cpu.x, cpu.y, cpu.sp, cpu.packStatus()}; }

    // Puts `program` at `origin` and points `pc` at it.
    void load(uint16_t origin, const std::vector<uint8_t>& program) {
        poke(origin, program);
        cpu.pc = origin;
    }

    // Runs one instruction and returns its cycles.
    uint32_t runOne() { return cpu.step(1.0f); }
};

// One instruction from a known state: the program at `origin`, registers and memory
// before, and what must hold after exactly one step.
struct InstructionCase {
    const char* name;
    uint16_t origin = CpuBench::resetAddress;
    std::vector<uint8_t> program = {};
    Registers before = {};
    std::vector<Poke> memory = {};
    Registers after = {};
    uint16_t pc = 0;
    uint32_t cycles = 0;
    std::vector<Poke> memoryAfter = {};
};

inline void PrintTo(const InstructionCase& c, std::ostream* out) { *out << c.name; }

inline void expectInstruction(const InstructionCase& c) {
    CpuBench bench;
    for (const Poke& poke : c.memory) bench.poke(poke.address, {poke.value});
    bench.load(c.origin, c.program);
    bench.setRegisters(c.before);
    EXPECT_EQ(bench.runOne(), c.cycles);
    EXPECT_EQ(describe(bench.registers()), describe(c.after));
    EXPECT_EQ(bench.cpu.pc, c.pc);
    for (const Poke& poke : c.memoryAfter)
        EXPECT_EQ(bench.peek(poke.address), poke.value) << "at $" << std::hex << poke.address;
}

}  // namespace parvex::test
