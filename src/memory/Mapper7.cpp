/*
 * AxROM banking: each write at $8000 or above picks the 32 KB program bank from bits 0-3 and, from
 * bit 4, which nametable fills the screen; initialize writes 0, so start-up is bank 0 with the low
 * nametable.
 */
#include "memory/Mapper7.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper7::initialize() { writeRegister(0x8000, 0); }

void Mapper7::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    cartridge.mapPrg(0, 8, value & 0x0Fu);
    cartridge.setMirroring((value & 0x10) ? Cartridge::oneScreenHigh : Cartridge::oneScreenLow);
}

}  // namespace parvex
