#pragma once
#include <cstdint>

namespace parvex {

// Sleep and process exit. The real program blocks and exits; the headless runner
// skips the waits, and tests or the fuzzer may replace exit with a hook that returns,
// after which the caller stops what it was doing without touching bad state.
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual void sleep(uint32_t milliseconds) = 0;
    virtual void exit(int status) = 0;
};

// Blocks in sleep and ends the process in exit (flushing standard output first).
class RealProcess final : public IProcess {
public:
    void sleep(uint32_t milliseconds) override;
    [[noreturn]] void exit(int status) override;
};

// Ends the process at once without waiting: the headless runner's exits.
class ImmediateProcess final : public IProcess {
public:
    void sleep(uint32_t) override {}
    [[noreturn]] void exit(int status) override;
};

}  // namespace parvex
