#include "cpu/Trace.h"

#include <algorithm>

#include "app/Emulator.h"
#include "cpu/CPU.h"
#include "cpu/OpcodeTable.h"

namespace parvex {

namespace {

constexpr int byteColumns = 3;

// Addresses whose reads reach a register with side effects or a message.
bool isRegister(uint16_t address) { return address >= 0x2000 && address < 0x4020; }

// step swallows at most its whole budget of stall cycles and runs nothing while any
// remain.
void swallowStall(Emulator& emulator) {
    constexpr uint32_t exactFloatLimit = 1u << 24;
    while (emulator.stallCycles != 0)
        emulator.cpu->step(float(std::min(emulator.stallCycles, exactFloatLimit)));
}

}  // namespace

void formatTraceLine(Emulator& emulator, char (&line)[traceLineCapacity]) {
    constexpr char hexDigits[] = "0123456789ABCDEF";
    const CPU& cpu = *emulator.cpu;
    // Three columns of "XX", one blank between them: always 8 characters.
    char bytes[byteColumns * 3] = "        ";
    const bool opcodeReadable = !isRegister(cpu.pc);
    const uint8_t opcode = opcodeReadable ? emulator.busRead(cpu.pc) : 0;
    const int length = opcodeReadable ? std::max<int>(opcodeTable[opcode].length, 1) : 1;
    for (int i = 0; i < length; ++i) {
        const uint16_t address = uint16_t(cpu.pc + i);
        char* column = bytes + 3 * i;
        if (isRegister(address)) {
            column[0] = column[1] = '?';
        } else {
            const uint8_t value = i == 0 ? opcode : emulator.busRead(address);
            column[0] = hexDigits[value >> 4];
            column[1] = hexDigits[value & 0xF];
        }
    }
    std::snprintf(line, traceLineCapacity, "%04X  %s  A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%u", cpu.pc, bytes, cpu.a,
                  cpu.x, cpu.y, cpu.packStatus(), cpu.sp, cpu.totalCycles);
}

bool writeTrace(Emulator& emulator, TraceSink& out, uint64_t instructions) {
    CPU& cpu = *emulator.cpu;
    char line[traceLineCapacity + 1];
    for (uint64_t i = 0; i < instructions && !cpu.halted && !cpu.stopped; ++i) {
        swallowStall(emulator);
        char text[traceLineCapacity];
        formatTraceLine(emulator, text);
        const int length = std::snprintf(line, sizeof line, "%s\n", text);
        if (!out.write(line, std::size_t(length))) break;
        // Every instruction takes at least one cycle except the halt, which ends the loop.
        cpu.step(1.0f);
    }
    return !cpu.stopped;
}

bool writeTrace(Emulator& emulator, std::FILE* out, uint64_t instructions) {
    struct StreamSink final : TraceSink {
        std::FILE* stream;
        explicit StreamSink(std::FILE* stream) : stream(stream) {}
        bool write(const char* text, std::size_t size) override {
            return std::fwrite(text, 1, size, stream) == size;
        }
    } sink(out);
    return writeTrace(emulator, sink, instructions);
}

}  // namespace parvex
