// The processor-visible registers $2000-$2007 and the sprite DMA from $4014.
#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

namespace parvex {

namespace {
constexpr uint16_t addressMask = 0x3FFF;  // the PPU bus is 14 bits wide
constexpr uint16_t nametableStart = 0x2000;
constexpr uint16_t paletteStart = 0x3F00;
constexpr uint16_t paletteMask = 0x1F;
}  // namespace

void PPU::writeControl(uint8_t value) {
    // Hiding the background (or its left column) freezes the nametable selection.
    if (!backgroundLeftHidden && !backgroundHidden) nametableBase = uint16_t(0x2000 + 0x400 * (value & 3));
    vramIncrement = (value & 0x04) ? 32 : 1;
    spritePatternBase = (value & 0x08) ? 0x1000 : 0;
    backgroundPatternBase = (value & 0x10) ? 0x1000 : 0;
    spriteHeight = (value & 0x20) ? 16 : 8;
    if (value & 0x80) {
        if (!nmiEnabled) nmiRaised = false;
        nmiEnabled = true;
    } else {
        nmiEnabled = false;
    }
}

void PPU::writeMask(uint8_t value) {
    backgroundLeftHidden = (value & 0x02) == 0;
    spritesLeftHidden = (value & 0x04) == 0;
    backgroundHidden = (value & 0x08) == 0;
    spritesHidden = (value & 0x10) == 0;
}

uint8_t PPU::readStatus() {
    const uint8_t result = uint8_t((spriteOverflow ? 0x20 : 0) | (sprite0Hit ? 0x40 : 0) | (vblank ? 0x80 : 0));
    writeToggle = false;
    vblank = false;
    return result;
}

void PPU::writeOamAddress(uint8_t value) { oamAddress = value; }

uint8_t PPU::readOamData() { return oam[oamAddress]; }

void PPU::writeOamData(uint8_t value) {
    oam[oamAddress] = value;
    ++oamAddress;
}

void PPU::writeScroll(uint8_t value) {
    if (!writeToggle)
        scrollX = value;
    else
        scrollY = value > 239 ? 0 : value;
    writeToggle = !writeToggle;
}

void PPU::writeAddress(uint8_t value) {
    if (!writeToggle) {
        previousVramAddress = vramAddress;
        vramAddressLatch = uint16_t((value & 0x3F) << 8 | (vramAddressLatch & 0xFF));
    } else {
        vramAddressLatch = uint16_t((vramAddressLatch & 0x7F00) | value);
        vramAddress = vramAddressLatch;
        watchAddress();
        // A mid-frame address write into the first nametable re-aims the vertical
        // scroll so that this line shows the top of the named tile row.
        if (previousVramAddress == 0 && scanline < height && vramAddress >= 0x2000 && vramAddress <= 0x2400)
            scrollY = uint8_t(int((vramAddress - 0x2000) / 32) * 8 - int(scanline));
    }
    writeToggle = !writeToggle;
}

uint8_t PPU::readData() {
    const uint16_t address = vramAddress & addressMask;
    uint8_t result;
    if (address < nametableStart) {
        result = readBuffer;
        readBuffer = emulator.cartridge->readChr(address);
    } else if (address < paletteStart) {
        result = readBuffer;
        readBuffer = vram[resolveNametable(address)];
    } else {
        // Palette reads are immediate; the buffer takes the nametable byte underneath.
        const uint16_t entry = address & paletteMask;
        result = vram[paletteStart + entry];
        readBuffer = vram[resolveNametable(uint16_t(0x2F00 + entry))];
    }
    vramAddress = uint16_t(vramAddress + vramIncrement);
    watchAddress();
    return result;
}

void PPU::writeData(uint8_t value) {
    const uint16_t address = vramAddress & addressMask;
    if (address < nametableStart) {
        Cartridge& cartridge = *emulator.cartridge;
        if (cartridge.chrIsRam) cartridge.ppuPages[address >> 10][address & 0x3FF] = value;
    } else if (address < paletteStart) {
        vram[resolveNametable(address)] = value;
    } else {
        // $3F00/$3F10 and $3F08/$3F18 share storage; $3F04/$3F14 and $3F0C/$3F1C do not.
        const uint16_t entry = address & paletteMask;
        vram[paletteStart + entry] = value;
        if ((entry & 7) == 0) vram[paletteStart + (entry ^ 0x10)] = value;
    }
    vramAddress = uint16_t(vramAddress + vramIncrement);
    watchAddress();
}

// Some mappers watch the address lines; while nothing is drawn they show vramAddress.
void PPU::watchAddress() {
    Cartridge& cartridge = *emulator.cartridge;
    if (cartridge.watchesPpuAddress && backgroundHidden && spritesHidden)
        cartridge.mapper->ppuAddressChanged(vramAddress & addressMask);
}

void PPU::oamDma(uint8_t page) {
    const uint16_t source = uint16_t(page << 8);
    for (unsigned i = 0; i < 256; ++i) oam[uint8_t(oamAddress + i)] = emulator.busRead(uint16_t(source + i));
}

}  // namespace parvex
