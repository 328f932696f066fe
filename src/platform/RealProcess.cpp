#include "platform/RealProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/StopSignals.h"

namespace parvex {

void RealProcess::sleep(uint32_t milliseconds) {
    std::fflush(stdout);
    if (StopSignals::caught() != 0) return;
    timespec rest{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        if (StopSignals::caught() != 0) return;
    }
}

void RealProcess::exit(int status) {
    if (releaseHook) {
        const std::function<void()> release = std::move(releaseHook);
        releaseHook = nullptr;
        release();
    }
    std::fflush(stdout);
    const int signalled = StopSignals::exitStatus();
    std::exit(signalled >= 0 ? signalled : status);
}

}  // namespace parvex
