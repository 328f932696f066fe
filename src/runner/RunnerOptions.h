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
    std::string batteryPath;
    bool startPcGiven = false;
    uint16_t startPc = 0;
    bool statusGiven = false;
    uint8_t status = 0;
    uint64_t instructions = 1000;
    bool bench = false;
    bool help = false;
    bool version = false;
};

// Every option that names a file. The parser reads them from this table and the runner
// checks each output against the cartridge, the inputs and the other outputs, so a new
// file option is one more row (and its field above).
struct FileOption {
    enum Role { Input, Output };
    const char* name;
    std::string RunnerOptions::*path;
    Role role;
};

inline constexpr FileOption fileOptions[] = {
    {"--screenshot", &RunnerOptions::screenshotPath, FileOption::Output},
    {"--wav", &RunnerOptions::wavPath, FileOption::Output},
    {"--trace", &RunnerOptions::tracePath, FileOption::Output},
    {"--input", &RunnerOptions::inputPath, FileOption::Input},
    {"--save-state", &RunnerOptions::saveStatePath, FileOption::Output},
    {"--load-state", &RunnerOptions::loadStatePath, FileOption::Input},
    // Read before the run as well; checked as an output, which it also is.
    {"--battery", &RunnerOptions::batteryPath, FileOption::Output},
};

struct ParseResult {
    bool ok = false;
    std::string error;  // one line, when not ok
};

ParseResult parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options);

// Prints a usage error, the reason and a pointer to --help, on standard error; returns
// the usage-error status, 2.
int reportUsageError(const std::string& reason);

extern const char* const runnerUsage;

}  // namespace parvex
