#pragma once
#include <cstdint>

namespace parvex {

// The monotonic high-resolution counter used for frame pacing, and the rest a paced
// frame takes while much of its time is left.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t queryPerformanceFrequency() = 0;  // ticks per second
    virtual int64_t queryPerformanceCounter() = 0;    // current tick count
    // Gives the processor away for about this long; the counter stays the judge of
    // when a frame has lasted its time.
    virtual void wait(uint32_t milliseconds) = 0;
};

}  // namespace parvex
