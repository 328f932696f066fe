// The instruction trace of the headless runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CpuBench.h"
#include "cpu/Trace.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Runs writeTrace into a temporary file and returns its lines.
std::vector<std::string> trace(CpuBench& bench, uint64_t instructions, bool& result) {
    // tmpfile's file is removed automatically when it is closed.
    std::FILE* file = std::tmpfile();
    // result carries writeTrace's own outcome; the lines are read back after rewinding to the
    // start.
    result = writeTrace(bench.emulator, file, instructions);
    std::rewind(file);
    std::vector<std::string> lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        // Strips the newline that fgets keeps.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

}  // namespace

TEST(Trace, OneLinePerInstructionWithTheStateBeforeIt) {
    CpuBench bench;
    bench.setRegisters({.p = 0x24});
    // LDX #$85, NOP, STX $0200, JMP $0300; the jump brings the fifth instruction back to the LDX.
    bench.load(0x0300, {0xA2, 0x85, 0xEA, 0x8E, 0x00, 0x02, 0x4C, 0x00, 0x03});
    bool result = false;
    const std::vector<std::string> lines = trace(bench, 5, result);
    EXPECT_TRUE(result);
    // Each line shows the state before its instruction: CYC 0, 2, 4, 8, 11 follow LDX 2, NOP 2,
    // STX 4, JMP 3, and P goes from $24 to $A4 once LDX loads $85.
    const std::vector<std::string> expected = {
        "0300  A2 85     A:00 X:00 Y:00 P:24 SP:FD CYC:0",
        "0302  EA        A:00 X:85 Y:00 P:A4 SP:FD CYC:2",
        "0303  8E 00 02  A:00 X:85 Y:00 P:A4 SP:FD CYC:4",
        "0306  4C 00 03  A:00 X:85 Y:00 P:A4 SP:FD CYC:8",
        "0300  A2 85     A:00 X:85 Y:00 P:A4 SP:FD CYC:11",
    };
    EXPECT_EQ(lines, expected);
    // The fifth traced instruction also ran, leaving pc just past the LDX.
    EXPECT_EQ(bench.cpu.pc, 0x0302);
}

TEST(Trace, PendingStallIsSwallowedBetweenLines) {
    CpuBench bench;
    bench.setRegisters({.a = 0x02, .p = 0x24});
    bench.load(0x0300, {0x8D, 0x14, 0x40, 0xEA, 0xEA});  // STA $4014
    bool result = false;
    const std::vector<std::string> lines = trace(bench, 3, result);
    EXPECT_TRUE(result);
    ASSERT_EQ(lines.size(), 3u);
    // CYC rises only by STA's 4: the stall its write adds is not counted there, and it is gone
    // before the next line.
    EXPECT_EQ(lines[1], "0303  EA        A:02 X:00 Y:00 P:24 SP:FD CYC:4");
    EXPECT_EQ(lines[2], "0304  EA        A:02 X:00 Y:00 P:24 SP:FD CYC:6");
    EXPECT_EQ(bench.emulator.stallCycles, 0u);
}

TEST(Trace, StopsAtAHaltAndFailsAtAnInvalidOpcode) {
    struct Case {
        uint8_t opcode;
        bool result;
    };
    for (const Case c : {Case{0x02, true}, Case{0x04, false}}) {
        CpuBench bench;
        bench.load(0x0300, {0xEA, c.opcode, 0xEA});
        // Starts at the opposite value so the check shows that writeTrace set it.
        bool result = !c.result;
        // Captures whatever is printed when the processor stops, keeping the test output quiet.
        CaptureStdout();
        const std::vector<std::string> lines = trace(bench, 10, result);
        GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(lines.size(), 2u);
        // The stopping opcode still gets a line of its own.
        EXPECT_EQ(lines[1].substr(0, 16), c.opcode == 0x02 ? "0301  02        " : "0301  04        ");
        // Nothing more runs, and a second trace writes nothing.
        EXPECT_EQ(trace(bench, 10, result).size(), 0u);
        // The stopped state persists, so the repeat call reports the same outcome.
        EXPECT_EQ(result, c.result);
    }
}

// Bytes that would be read from a register are not read.
TEST(Trace, RegisterAddressesAreShownUnread) {
    struct Case {
        uint16_t pc;
        const char* start;
    };
    // At $1FFE the first two bytes come from those poked at $07FE, a mirror of RAM, but the
    // operand's high byte at $2000 is a register; the other cases start on registers.
    const Case cases[] = {
        {0x1FFE, "1FFE  AD FA ??  "},
        {0x2002, "2002  ??        "},
        {0x4016, "4016  ??        "},
        {0x401F, "401F  ??        "},
    };
    for (const Case& c : cases) {
        CpuBench bench;
        bench.poke(0x07FE, {0xAD, 0xFA});
        bench.cpu.pc = c.pc;
        // Reading $2002 would clear vblank, so its staying true shows that no register was read.
        bench.emulator.ppu->vblank = true;
        char line[traceLineCapacity];
        CaptureStdout();
        formatTraceLine(bench.emulator, line);
        // Formatting a line must print nothing.
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(std::string(line).substr(0, 16), c.start);
        EXPECT_TRUE(bench.emulator.ppu->vblank);
    }
}

TEST(Trace, InstructionBytesWrapAtTheTopOfMemory) {
    CpuBench bench;
    bench.poke(0x0000, {0x12});
    bench.cpu.pc = 0xFFFF;  // high byte of the BRK vector, $05: ORA zero page
    char line[traceLineCapacity];
    formatTraceLine(bench.emulator, line);
    // The operand byte after $FFFF is read from $0000.
    EXPECT_EQ(std::string(line).substr(0, 16), "FFFF  05 12     ");
}
