/*
 * Takes the clock's ticks from std::chrono::steady_clock and its waits from StopSignals.
 */
#include "platform/SteadyClock.h"

#include <chrono>

#include "platform/StopSignals.h"

namespace parvex {

// Nanoseconds per second, matching the counter's unit.
int64_t SteadyClock::queryPerformanceFrequency() { return 1'000'000'000; }

int64_t SteadyClock::queryPerformanceCounter() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::wait(uint32_t milliseconds) { StopSignals::sleep(milliseconds); }

}  // namespace parvex
