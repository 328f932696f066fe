/*
 * UxROM banking: initialize fixes the last 16 KB bank at $C000 and maps the first character bank;
 * each later write at $8000 or above picks the bank at $8000.
 */
#include "memory/Mapper2.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper2::initialize() {
    cartridge.mapPrgBank(1, 4 * (cartridge.prgBanks - 1));
    cartridge.mapFirstChrBank();
}

void Mapper2::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    cartridge.mapPrgBank(0, 4u * value);
}

}  // namespace parvex
