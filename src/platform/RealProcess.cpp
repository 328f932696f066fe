/*
 * Blocking sleep and process exit, each flushing standard output; exit runs the release hook, then
 * ends with a stop signal's status if one arrived.
 */
#include "platform/RealProcess.h"

#include <cstdio>
#include <cstdlib>

#include "platform/StopSignals.h"

namespace parvex {

void RealProcess::sleep(uint32_t milliseconds) {
    std::fflush(stdout);
    StopSignals::sleep(milliseconds);
}

void RealProcess::exit(int status) {
    if (releaseHook) {
        // The hook is cleared before it runs, so an exit reached from within it does not run it
        // again.
        const std::function<void()> release = std::move(releaseHook);
        releaseHook = nullptr;
        release();
    }
    std::fflush(stdout);
    const int signalled = StopSignals::exitStatus();
    std::exit(signalled >= 0 ? signalled : status);
}

}  // namespace parvex
