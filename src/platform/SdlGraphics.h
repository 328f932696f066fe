#pragma once
#include <memory>
#include <vector>

#include "host/DrawingContext.h"
#include "platform/SdlDrawingContext.h"

namespace parvex {

// Hands out the drawing context of an SDL window (WindowHandle is its SDL_Window*):
// one context per window, kept for the program's life; no window gives a context
// that draws nothing.
class SdlGraphics final : public IGraphics {
public:
    IDrawingContext& getDC(WindowHandle window) override;

private:
    SdlDrawingContext none{0};
    std::vector<std::unique_ptr<SdlDrawingContext>> contexts;
};

}  // namespace parvex
