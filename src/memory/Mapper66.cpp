/*
 * GxROM banking: each write at $8000 or above takes the 32 KB program bank from bits 4-5 and the 8
 * KB character bank from bits 0-1; initialize writes 0.
 */
#include "memory/Mapper66.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper66::initialize() { writeRegister(0x8000, 0); }

void Mapper66::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    cartridge.mapPrg(0, 8, (value >> 4) & 0x03u);
    cartridge.mapChr(0, 8, value & 0x03u);
}

}  // namespace parvex
