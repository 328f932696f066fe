#pragma once
#include <cstddef>
#include <cstdint>

#include "window/DrawingContext.h"

namespace parvex {

// Takes every blitted picture down to the console's own 256x240 resolution as RGB
// bytes, into a buffer that lives as long as the capture: the doubled picture repeats
// each pixel in a 2x2 block, so every other pixel of every other row is the whole
// frame. The library hands that buffer out as a read-only array without copying it.
class FrameCapture final : public IGraphics, public IDrawingContext {
public:
    static constexpr int width = 256;
    static constexpr int height = 240;
    static constexpr int channels = 3;
    static constexpr std::size_t size = std::size_t(width) * height * channels;

    IDrawingContext& getDC(WindowHandle) override { return *this; }
    void blit(const BitmapInfo& info, const uint32_t* pixels) override;

    const uint8_t* screen() const { return rgb; }
    // Black, as before a machine's first frame.
    void clear();
    // The hash the runner prints for the doubled picture, rebuilt from the captured
    // frame: FNV-1a 64 of the 512x480 0x00RRGGBB pixels, four bytes each, least
    // significant first.
    uint64_t doubledPictureHash() const;
    // Blits received since construction.
    uint64_t frames() const { return blits; }

private:
    // The vector path's last store runs past the picture's end into the padding.
    static constexpr std::size_t padding = 16;
    alignas(64) uint8_t rgb[size + padding] = {};
    uint64_t blits = 0;
};

}  // namespace parvex
