#pragma once
#include "host/Clock.h"

namespace parvex {

// std::chrono::steady_clock in nanosecond ticks; its waits end early on a stop signal.
class SteadyClock final : public IClock {
public:
    int64_t queryPerformanceFrequency() override;
    int64_t queryPerformanceCounter() override;
    void wait(uint32_t milliseconds) override;
};

}  // namespace parvex
