#pragma once
#include <cstdint>

#include "host/DrawingContext.h"

struct SDL_Surface;

namespace parvex {

// The drawing context of one SDL window, known by its window id so that it draws
// nothing once the window is destroyed (ids are never reused). Id 0 is no window.
class SdlDrawingContext final : public IDrawingContext {
public:
    explicit SdlDrawingContext(uint32_t windowId);
    ~SdlDrawingContext() override;
    SdlDrawingContext(const SdlDrawingContext&) = delete;
    SdlDrawingContext& operator=(const SdlDrawingContext&) = delete;

    void blit(const BitmapInfo& info, const uint32_t* pixels) override;
    uint32_t windowId() const { return id; }

private:
    bool describe(const uint32_t* pixels, int width, int rows);

    uint32_t id;
    // The caller's picture seen as an SDL surface, kept while it stays the same buffer.
    SDL_Surface* picture = nullptr;
    const uint32_t* picturePixels = nullptr;
};

}  // namespace parvex
