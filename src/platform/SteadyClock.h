#pragma once
#include "app/Clock.h"

namespace parvex {

// std::chrono::steady_clock in nanosecond ticks.
class SteadyClock final : public IClock {
public:
    int64_t queryPerformanceFrequency() override;
    int64_t queryPerformanceCounter() override;
};

}  // namespace parvex
