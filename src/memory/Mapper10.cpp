/*
 * Sets up and updates the MMC4 banks: initialize maps a switchable 16 KB program bank at $8000 and
 * the last bank fixed after it, then has the latches map character memory. Writes, decoded by the
 * top address nibble, change the program bank, a latch bank or mirroring, and each reported
 * pattern fetch may move a latch.
 */
#include "memory/Mapper10.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper10::initialize() {
    // Asks the cartridge for pattern-fetch reports, which patternFetched needs before any latch
    // can move.
    cartridge.watchesPatternFetches = true;
    cartridge.mapPrg(0, 4, 0);
    cartridge.mapPrg(4, 4, cartridge.prgBanks - 1);
    latches.apply(cartridge);
}

void Mapper10::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        // Only the low four bits choose the bank, so at most 16 banks of 16 KB are reachable.
        case 0xA000: cartridge.mapPrg(0, 4, value & 0x0Fu); break;
        case 0xB000: latches.writeBank(cartridge, 0, value); break;
        case 0xC000: latches.writeBank(cartridge, 1, value); break;
        case 0xD000: latches.writeBank(cartridge, 2, value); break;
        case 0xE000: latches.writeBank(cartridge, 3, value); break;
        case 0xF000: cartridge.setMirroring((value & 1) ? 0 : 1); break;
        default: break;
    }
}

// Passes true where Mapper9 passes false; this flag is the one difference in how the two boards
// feed their latches.
void Mapper10::patternFetched(uint16_t address) { latches.fetched(cartridge, address, true); }

}  // namespace parvex
