#pragma once
#include <cstdint>
#include <string>

namespace parvex {

// What parvex-run was asked to do.
struct RunnerOptions {
    std::string cartridge;
    uint64_t frames = 60;
    bool framesGiven = false;
    std::string screenshotPath;
    bool hash = false;
    std::string wavPath;
    std::string inputPath;
    std::string tracePath;
    std::string loadStatePath;
    std::string saveStatePath;
    bool startPcGiven = false;
    uint16_t startPc = 0;
    bool statusGiven = false;
    uint8_t status = 0;
    uint64_t instructions = 1000;
    bool bench = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    bool ok = false;
    std::string error;  // one line, when not ok
};

ParseResult parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options);

extern const char* const runnerUsage;

}  // namespace parvex
