/*
 * Color Dreams banking: one write at $8000 or above picks both the 32 KB program bank and the 8 KB
 * character bank, and initialize replays a write of 0.
 */
#include "memory/Mapper11.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper11::initialize() { writeRegister(0x8000, 0); }

void Mapper11::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    cartridge.mapPrg(0, 8, value & 0x03u);
    cartridge.mapChr(0, 8, value >> 4);
}

}  // namespace parvex
