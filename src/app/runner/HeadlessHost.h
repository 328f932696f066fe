#pragma once
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "platform/DrawingContext.h"

namespace parvex {

// A counter that advances one tick per reading: runs do not depend on the real time.
class TickClock final : public IClock {
public:
    int64_t queryPerformanceFrequency() override { return 1'000'000'000; }
    int64_t queryPerformanceCounter() override { return ++ticks; }

private:
    int64_t ticks = 0;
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
