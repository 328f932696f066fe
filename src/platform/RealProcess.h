#pragma once
#include <functional>

#include "host/Process.h"

namespace parvex {

// Blocks in sleep and ends the process in exit, after releasing what the program
// asked to have released (the sound device, the window) and flushing standard output.
// A stop signal (StopSignals) cuts a sleep short and becomes the exit status.
class RealProcess final : public IProcess {
public:
    void sleep(uint32_t milliseconds) override;
    [[noreturn]] void exit(int status) override;

    // Run once by exit, before the process ends.
    void releaseOnExit(std::function<void()> release) { releaseHook = std::move(release); }

private:
    std::function<void()> releaseHook;
};

}  // namespace parvex
