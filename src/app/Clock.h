#pragma once
#include <cstdint>

namespace parvex {

// The monotonic high-resolution counter used for frame pacing.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t queryPerformanceFrequency() = 0;  // ticks per second
    virtual int64_t queryPerformanceCounter() = 0;    // current tick count
};

}  // namespace parvex
