#pragma once
// The host services of a machine that runs without a window, a sound device or the
// real time: the runner, the Python module, the fuzzer and the tests share them.
#include <cstddef>
#include <cstdint>

#include "host/AudioStream.h"
#include "host/Clock.h"
#include "host/Console.h"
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

// Accepts every block and plays nothing.
class SilentAudioStream final : public IAudioStream {
public:
    bool open() override { return true; }
    void play(const int16_t*, std::size_t) override {}
};

// Takes the machine's messages and shows none of them.
class SilentConsole final : public IConsole {
public:
    void print(const char*) override {}
};

}  // namespace parvex
