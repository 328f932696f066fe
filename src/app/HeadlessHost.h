#pragma once
#include <cstdint>
#include <vector>

#include "app/Clock.h"
#include "app/Process.h"
#include "window/DrawingContext.h"

namespace parvex {

// A counter that advances one tick per reading: runs do not depend on the real time.
class TickClock final : public IClock {
public:
    int64_t queryPerformanceFrequency() override { return 1'000'000'000; }
    int64_t queryPerformanceCounter() override { return ++ticks; }

private:
    int64_t ticks = 0;
};

// Waits for nothing and counts the exits it is asked for instead of ending the
// process: the machine stops and its host carries on.
class ReturningProcess final : public IProcess {
public:
    void sleep(uint32_t) override {}
    void exit(int) override { ++exits; }

    int exits = 0;
};

// A drawing context that shows nothing and keeps a copy of the next picture when asked.
class PictureCatcher final : public IGraphics, public IDrawingContext {
public:
    IDrawingContext& getDC(WindowHandle) override { return *this; }
    void blit(const BitmapInfo& info, const uint32_t* pixels) override {
        if (!catchNext) return;
        catchNext = false;
        width = info.width;
        height = info.height < 0 ? -info.height : info.height;
        picture.assign(pixels, pixels + std::size_t(width) * std::size_t(height));
    }

    bool catchNext = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> picture;
};

}  // namespace parvex
