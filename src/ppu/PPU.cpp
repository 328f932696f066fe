/*
 * Allocates the zero-filled frame, both layers, 32 KB of video memory and 256 bytes of sprite
 * memory, and copies the RGB565 colour table.
 */
#include "ppu/PPU.h"

#include <algorithm>

#include "ppu/ColourTable.h"

namespace parvex {

namespace {
constexpr std::size_t vramSize = 32768;
constexpr std::size_t oamSize = 256;
}  // namespace

PPU::PPU(Emulator& emulator) : emulator(emulator) {
    frame.assign(std::size_t(width) * height, 0);
    spriteLayer.assign(std::size_t(width) * height, 0);
    backgroundLayer.assign(std::size_t(width) * height, 0);

    vram.assign(vramSize, 0);
    oam.assign(oamSize, 0);

    std::copy(std::begin(rgb565Colours), std::end(rgb565Colours), colourTable);
}

}  // namespace parvex
