/*
 * CNROM banking: character bank 0 at start, then any write at or above $8000 swaps in the 8 KB
 * bank it names; program mapping is never touched.
 */
#include "memory/Mapper3.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper3::initialize() { cartridge.mapChr(0, 8, 0); }

void Mapper3::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    cartridge.mapChr(0, 8, value);
}

}  // namespace parvex
