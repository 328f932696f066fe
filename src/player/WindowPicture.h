#pragma once
#include <cstdint>
#include <vector>

#include "host/DrawingContext.h"
#include "host/FrameSink.h"

namespace parvex {

// The player's screen: each finished frame doubled to 512x480 (every pixel a 2x2
// block) and blitted into the window's drawing context at its top-left corner, as the
// frame is handed over.
class WindowPicture final : public IFrameSink {
public:
    static constexpr int32_t doubledWidth = 2 * width;
    static constexpr int32_t doubledHeight = 2 * height;

    explicit WindowPicture(IDrawingContext& context);

    void present(const uint32_t* pixels) override;

    // The blit's description: 512x480, 32 bits, top-down rows.
    const BitmapInfo& bitmapInfo() const { return info; }

private:
    IDrawingContext& context;
    BitmapInfo info;
    std::vector<uint32_t> doubled;
};

}  // namespace parvex
