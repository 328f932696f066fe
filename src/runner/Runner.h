#pragma once

namespace parvex {

struct RunnerOptions;

// Runs a cartridge headless as the options say; returns the exit status.
int runHeadless(const RunnerOptions& options);

}  // namespace parvex
