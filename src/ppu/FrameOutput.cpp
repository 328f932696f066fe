// Composes the finished frame, doubles it to 512 by 480 and hands it to the window.
#include <algorithm>
#include <cstring>

#include "ppu/ColourTable.h"
#include "ppu/PPU.h"

namespace parvex {

namespace {
constexpr std::size_t outputRow = 512;
constexpr uint8_t lastColourNumber = 63;
constexpr uint8_t backdropFallback = 15;
}  // namespace

void PPU::presentFrame() {
    uint8_t backdropNumber = vram[0x3F00];
    if (backdropNumber > lastColourNumber) backdropNumber = backdropFallback;
    const uint16_t backdrop = colourTable[backdropNumber];

    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const uint16_t* sprites = &spriteLayer[y * width];
        const uint16_t* background = &backgroundLayer[y * width];
        uint32_t* upper = &frameBuffer[2 * y * outputRow];
        for (std::size_t x = 0; x < std::size_t(width); ++x) {
            uint16_t colour = sprites[x];
            if (colour == 0) colour = background[x];
            if (colour == 0) colour = backdrop;
            const uint32_t pixel = expandRgb565(colour);
            upper[2 * x] = pixel;
            upper[2 * x + 1] = pixel;
        }
        std::memcpy(upper + outputRow, upper, outputRow * sizeof(uint32_t));
    }

    deviceContext->blit(bitmapInfo, frameBuffer.data());

    std::fill(frameBuffer.begin(), frameBuffer.end(), 0u);
    std::fill(backgroundLayer.begin(), backgroundLayer.end(), uint16_t(0));
    std::fill(spriteLayer.begin(), spriteLayer.end(), uint16_t(0));
}

}  // namespace parvex
