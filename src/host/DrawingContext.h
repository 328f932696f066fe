#pragma once
#include <cstdint>

namespace parvex {

// The window-system object a window is known by (an SDL_Window* on this host).
using WindowHandle = void*;

// Description of a 32-bit picture handed to a blit, laid out as a device-independent
// bitmap header: a negative height means the first row in memory is the top row.
struct BitmapInfo {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 32;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

// A window's drawing surface. blit shows `pixels` (0x00RRGGBB, top-down rows of
// info.width pixels) unscaled at the client area's top-left corner, and draws
// nothing once the window is gone.
class IDrawingContext {
public:
    virtual ~IDrawingContext() = default;
    virtual void blit(const BitmapInfo& info, const uint32_t* pixels) = 0;
};

// Hands out the drawing context of a window (GetDC).
class IGraphics {
public:
    virtual ~IGraphics() = default;
    virtual IDrawingContext& getDC(WindowHandle window) = 0;
};

}  // namespace parvex
