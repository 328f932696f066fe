// The nestest cartridge in its automated mode against its golden log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestMachine.h"
#include "cpu/CPU.h"
#include "cpu/Trace.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Lines 1-5003 use only opcodes this processor runs.
constexpr std::size_t comparedLines = 5003;
constexpr uint32_t resetCycles = 7;  // the log counts the reset sequence

// One parsed line from either the golden log or our trace; the defaulted == compares every field,
// so pc text, instruction bytes, registers and cycle count must all match.
struct State {
    std::string pc;
    std::string bytes;
    unsigned a = 0, x = 0, y = 0, p = 0, sp = 0;
    unsigned long cycles = 0;
    bool operator==(const State&) const = default;
};

bool parseRegisters(const char* text, State& state) {
    // Each %2x reads two hex digits, and the parse succeeds only when all five registers are found
    // in this fixed order.
    return std::sscanf(text, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &state.a, &state.x, &state.y, &state.p, &state.sp) == 5;
}

// Log columns: pc at 0, bytes at 6-13, registers from 48, CYC: after the PPU column.
bool parseLogLine(const std::string& line, State& state) {
    const std::size_t cyc = line.find("CYC:");
    // The length check keeps the fixed offsets (bytes up to 13, registers from 48) inside the line
    // before substr and sscanf use them.
    if (line.size() < 74 || cyc == std::string::npos || !parseRegisters(line.c_str() + 48, state)) return false;
    state.pc = line.substr(0, 4);
    state.bytes = line.substr(6, 8);
    // The log's count includes the reset sequence, while our trace starts from zero, so 7 is taken
    // off; for example CYC:7 in the log becomes 0.
    state.cycles = std::stoul(line.substr(cyc + 4)) - resetCycles;
    // Bit 4 is not a real flag bit and is cleared on both sides, so the two states are compared
    // without it.
    state.p &= ~0x10u;
    return true;
}

bool parseTraceLine(const std::string& line, State& state) {
    const std::size_t cyc = line.find("CYC:");
    // Our trace puts its registers at column 16, so a shorter minimum length and offset apply than
    // in the log.
    if (line.size() < 18 || cyc == std::string::npos || !parseRegisters(line.c_str() + 16, state)) return false;
    state.pc = line.substr(0, 4);
    state.bytes = line.substr(6, 8);
    state.cycles = std::stoul(line.substr(cyc + 4));
    state.p &= ~0x10u;
    return true;
}

std::vector<std::string> readLines(std::FILE* file) {
    std::vector<std::string> lines;
    char buffer[256];
    // fgets stops at 255 characters, so a longer line would come back as two entries.
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST(Nestest, MatchesTheGoldenLogAndPasses) {
    // Outside test material: it sits beside the repository, never in it.
    const std::string logPath = sharedFile("testroms/nestest.log");
    const std::string imagePath = sharedFile("testroms/nestest.nes");
    // Either file being unreadable skips the test rather than failing it.
    for (const std::string& path : {logPath, imagePath})
        if (access(path.c_str(), R_OK) != 0)
            GTEST_SKIP() << "cannot read " << path << " (" << std::strerror(errno)
                         << "): the public nestest cartridge and its log are expected in shared/testroms beside the repository";

    std::FILE* logFile = std::fopen(logPath.c_str(), "r");
    ASSERT_NE(logFile, nullptr) << logPath << ": " << std::strerror(errno);
    std::vector<std::string> log = readLines(logFile);
    std::fclose(logFile);
    ASSERT_GE(log.size(), comparedLines);
    // Only the first comparedLines lines of the log are kept, and the assert before this ensures
    // that many exist.
    log.resize(comparedLines);

    TestMachine machine;
    ASSERT_TRUE(machine.loadFile(imagePath));
    machine.powerOn();
    // The cartridge writes its result bytes $02 and $03 only when a test fails, so
    // internal RAM starts cleared, as the log assumes.
    std::fill_n(machine.cartridge.ram.begin(), 0x800, uint8_t(0));
    CPU& cpu = *machine.emulator->cpu;
    // pc, sp and status are set directly after power-on rather than taken from the reset vector.
    cpu.pc = 0xC000;
    cpu.sp = 0xFD;
    cpu.unpackStatus(0x24);

    std::FILE* traceFile = std::tmpfile();
    ASSERT_NE(traceFile, nullptr);
    // writeTrace writes at most comparedLines lines to the temporary file, and the file is rewound
    // before it is read back.
    const bool running = writeTrace(*machine.emulator, traceFile, comparedLines);
    std::rewind(traceFile);
    const std::vector<std::string> ours = readLines(traceFile);
    std::fclose(traceFile);

    for (std::size_t i = 0; i < log.size(); ++i) {
        // A trace shorter than the log fails here with the line number where it ran out.
        ASSERT_LT(i, ours.size()) << "the trace ends before log line " << i + 1;
        State expected, actual;
        ASSERT_TRUE(parseLogLine(log[i], expected)) << "log line " << i + 1 << ": " << log[i];
        ASSERT_TRUE(parseTraceLine(ours[i], actual)) << "trace line " << i + 1 << ": " << ours[i];
        // Stops at the first mismatch and prints both raw lines, since later lines would only
        // repeat its effects.
        if (!(actual == expected))
            FAIL() << "first difference at line " << i + 1 << " (P without bit 4; the log's CYC counts 7 more)\n"
                   << "  log:   " << log[i] << "\n"
                   << "  trace: " << ours[i];
    }
    EXPECT_TRUE(running);
    // Read through the bus after the run; both bytes must still be the zero the fill left.
    EXPECT_EQ(machine.emulator->busRead(0x0002), 0x00);
    EXPECT_EQ(machine.emulator->busRead(0x0003), 0x00);
}
