/*
 * Camerica banking: initialize fixes the last 16 KB bank at $C000 and turns on the mirroring
 * register only for submapper 1. Writes at $C000 and up pick the bank at $8000, while writes to
 * $8000-$9FFF set one-screen mirroring once that register is on.
 */
#include "memory/Mapper71.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper71::initialize() {
    mirroringRegister = cartridge.submapper == 1;
    cartridge.mapPrg(0, 4, 0);
    cartridge.mapPrg(4, 4, cartridge.prgBanks - 1);
    cartridge.mapChr(0, 8, 0);
}

void Mapper71::writeRegister(uint16_t address, uint8_t value) {
    if (address >= 0xC000) {
        cartridge.mapPrg(0, 4, value);
        return;
    }
    // The first write into $9000-$9FFF turns the register on for good, and the same write already
    // sets the mirroring.
    if (address >= 0x9000 && address < 0xA000) mirroringRegister = true;
    if (address >= 0x8000 && address < 0xA000 && mirroringRegister)
        cartridge.setMirroring((value & 0x10) ? Cartridge::oneScreenHigh : Cartridge::oneScreenLow);
}

}  // namespace parvex
