#include "ppu/PPU.h"

#include <algorithm>

#include "app/Emulator.h"
#include "ppu/ColourTable.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {
constexpr int32_t doubledWidth = 512;
constexpr int32_t doubledHeight = 480;
constexpr std::size_t vramSize = 32768;
constexpr std::size_t oamSize = 256;
}  // namespace

PPU::PPU(Emulator& emulator) : emulator(emulator) {
    outputWidth = emulator.window.width();
    outputHeight = emulator.window.height();

    bitmapInfo.headerSize = 40;
    bitmapInfo.width = outputWidth;
    bitmapInfo.height = -outputHeight;  // top-down rows
    bitmapInfo.planes = 1;
    bitmapInfo.bitCount = 32;
    bitmapInfo.compression = 0;
    bitmapInfo.imageSize = uint32_t(outputWidth) * uint32_t(outputHeight) * 4u;

    deviceContext = &emulator.host.graphics.getDC(emulator.window.handle());

    // The picture is written 512 pixels per row whatever the window's size.
    const int64_t windowPixels = std::max<int64_t>(0, int64_t(outputWidth) * int64_t(outputHeight));
    frameBuffer.assign(std::size_t(std::max<int64_t>(windowPixels, int64_t(doubledWidth) * doubledHeight)), 0);
    spriteLayer.assign(std::size_t(width) * height, 0);
    backgroundLayer.assign(std::size_t(width) * height, 0);

    vram.assign(vramSize, 0);
    oam.assign(oamSize, 0);

    std::copy(std::begin(rgb565Colours), std::end(rgb565Colours), colourTable);
}

}  // namespace parvex
