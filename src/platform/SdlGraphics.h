#pragma once
#include "platform/DrawingContext.h"

namespace parvex {

// Placeholder until the SDL layer lands.
class SdlGraphics final : public IGraphics {
public:
    IDrawingContext& getDC(WindowHandle) override { return none; }

private:
    struct Nothing final : IDrawingContext {
        void blit(const BitmapInfo&, const uint32_t*) override {}
    } none;
};

}  // namespace parvex
