/*
 * MMC2 banking: initialize maps a switchable 8 KB bank at $8000 with three fixed banks after it,
 * then has the latches map character memory. Writes, decoded by the top address nibble, change the
 * program bank, a latch bank or mirroring, and reported pattern fetches move the latches.
 */
#include "memory/Mapper9.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper9::initialize() {
    cartridge.watchesPatternFetches = true;
    // Halving the count of 4 KB pages gives the number of 8 KB banks.
    const uint32_t banks = cartridge.prgPageCount / 2;
    cartridge.mapPrg(0, 2, 0);
    // With three or more banks, the last three fill $A000-$FFFF, so 16 banks give 13, 14 and 15; a
    // smaller image gets banks 1-3.
    for (uint32_t k = 1; k < 4; ++k) cartridge.mapPrg(2 * k, 2, banks >= 3 ? banks - 4 + k : k);
    latches.apply(cartridge);
}

void Mapper9::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        case 0xA000: cartridge.mapPrg(0, 2, value & 0x0Fu); break;
        case 0xB000: latches.writeBank(cartridge, 0, value); break;
        case 0xC000: latches.writeBank(cartridge, 1, value); break;
        case 0xD000: latches.writeBank(cartridge, 2, value); break;
        case 0xE000: latches.writeBank(cartridge, 3, value); break;
        case 0xF000: cartridge.setMirroring((value & 1) ? 0 : 1); break;
        default: break;
    }
}

void Mapper9::patternFetched(uint16_t address) { latches.fetched(cartridge, address, false); }

}  // namespace parvex
