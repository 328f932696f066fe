#pragma once
#include <cstdint>

namespace parvex {

// Sleep and process exit. The player blocks and exits; the headless runner skips the
// waits, and tests, the fuzzer and library hosts may replace exit with a hook that
// returns, after which the caller stops what it was doing without touching bad state.
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual void sleep(uint32_t milliseconds) = 0;
    virtual void exit(int status) = 0;
};

}  // namespace parvex
