// Placeholder until the picture unit lands.
#include "ppu/PPU.h"

#include "app/Emulator.h"
#include "window/IRenderWindow.h"

namespace parvex {

PPU::PPU(Emulator& emulator) : emulator(emulator) {
    outputWidth = emulator.window.width();
    outputHeight = emulator.window.height();
    deviceContext = &emulator.host.graphics.getDC(emulator.window.handle());
    frameBuffer.assign(std::size_t(outputWidth) * outputHeight < 512 * 480 ? 512 * 480 : std::size_t(outputWidth) * outputHeight, 0);
    spriteLayer.assign(width * height, 0);
    backgroundLayer.assign(width * height, 0);
    vram.assign(32768, 0);
    oam.assign(256, 0);
}

void PPU::writeControl(uint8_t) {}
void PPU::writeMask(uint8_t) {}
uint8_t PPU::readStatus() { return 0; }
void PPU::writeOamAddress(uint8_t) {}
uint8_t PPU::readOamData() { return 0; }
void PPU::writeOamData(uint8_t) {}
void PPU::writeScroll(uint8_t) {}
void PPU::writeAddress(uint8_t) {}
uint8_t PPU::readData() { return 0; }
void PPU::writeData(uint8_t) {}
void PPU::oamDma(uint8_t) {}
uint16_t PPU::resolveNametable(uint16_t address) const { return address; }
void PPU::renderBackgroundLine() {}
void PPU::renderSpriteLine(bool) {}
void PPU::presentFrame() {}

}  // namespace parvex
