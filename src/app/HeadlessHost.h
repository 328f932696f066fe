#pragma once
#include <cstdint>

#include "app/Clock.h"
#include "host/FrameSink.h"

namespace parvex {

// A counter that advances one tick per reading and never waits: runs do not depend
// on the real time.
class TickClock final : public IClock {
public:
    int64_t queryPerformanceFrequency() override { return 1'000'000'000; }
    int64_t queryPerformanceCounter() override { return ++ticks; }
    void wait(uint32_t) override {}

private:
    int64_t ticks = 0;
};

// A screen with no window: it counts the pictures handed to it and keeps where the
// last one is (the picture unit's own frame, until the next one is composed).
class HeadlessScreen final : public IFrameSink {
public:
    void present(const uint32_t* pixels) override {
        ++frames;
        last = pixels;
    }

    uint64_t frames = 0;
    const uint32_t* last = nullptr;
};

}  // namespace parvex
