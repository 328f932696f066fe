#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace parvex {

class Emulator;

// Instruction trace for the headless runner, one line per instruction with the state
// before it runs:
//   C000  4C F5 C5  A:00 X:00 Y:00 P:24 SP:FD CYC:0
// `pc`, the instruction's bytes (three columns, blank-padded), the registers, the
// status as packStatus gives it and totalCycles in decimal.

inline constexpr std::size_t traceLineCapacity = 64;

// Formats the line for the instruction at `pc`, without a line feed. Instruction
// bytes in $2000-$401F are shown as "??": reading them would touch registers.
void formatTraceLine(Emulator& emulator, char (&line)[traceLineCapacity]);

// Where the lines go. `write` gets each line with its line feed and returns false once
// the output has failed, which ends the trace.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual bool write(const char* text, std::size_t size) = 0;
};

// Writes the line, then runs that one instruction (after swallowing any pending
// stall), for up to `instructions` instructions. A pending NMI is served together
// with the instruction that follows it, as `step` does, so that line shows the state
// before the interrupt. Stops early once the processor has halted or the sink has
// failed. Returns false when an invalid opcode has stopped the processor.
bool writeTrace(Emulator& emulator, TraceSink& out, uint64_t instructions);
// The same into a stdio stream.
bool writeTrace(Emulator& emulator, std::FILE* out, uint64_t instructions);

}  // namespace parvex
