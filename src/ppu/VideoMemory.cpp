// Where nametable addresses land in vram under the cartridge's mirroring.
#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

namespace parvex {

namespace {
enum Mirroring : int32_t { horizontal = 0, vertical = 1, oneScreenLow = 3, oneScreenHigh = 4 };
}  // namespace

uint16_t PPU::resolveNametable(uint16_t address) const {
    if (address >= 0x3000) address = uint16_t(address - 0x1000);
    const int32_t mirroring = emulator.cartridge->mirroring;
    // One-screen boards wire both nametable address lines to one table.
    if (mirroring >= oneScreenLow) return uint16_t(0x2000 | (address & 0x3FF) | (mirroring == oneScreenHigh ? 0x400 : 0));
    switch (address & 0x2C00) {
        case 0x2400:
            if (mirroring == horizontal) return uint16_t(address - 0x400);
            return address;
        case 0x2800:
            if (mirroring == horizontal) return uint16_t(address - 0x400);
            if (mirroring == vertical) return uint16_t(address - 0x800);
            return address;
        case 0x2C00:
            if (mirroring == horizontal || mirroring == vertical) return uint16_t(address - 0x800);
            return address;
        default:
            return address;
    }
}

}  // namespace parvex
