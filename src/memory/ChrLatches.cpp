/*
 * Handles MMC2/MMC4 character latches: bank register writes and watched tile fetches both end in
 * apply, which remaps both 4 KB pattern halves from the current latches.
 */
#include "memory/ChrLatches.h"

#include "memory/Cartridge.h"

namespace parvex {

void ChrLatches::writeBank(Cartridge& cartridge, unsigned index, uint8_t value) {
    banks[index & 3] = value & 0x1F;
    apply(cartridge);
}

void ChrLatches::fetched(Cartridge& cartridge, uint16_t address, bool wholeRowsLow) {
    const unsigned half = (address >> 12) & 1;
    const unsigned tileRow = address & 0x0FF8;
    uint8_t latch;
    // Bits 0-2 and the half bit are dropped, so $1FE8 gives half 1, row $0FE8, latch $FE.
    if (tileRow == 0x0FD8)
        latch = 0xFD;
    else if (tileRow == 0x0FE8)
        latch = 0xFE;
    else
        return;
    // MMC2's $0000 half reacts to the first row of the tile only.
    if (half == 0 && !wholeRowsLow && (address & 7) != 0) return;
    if (latches[half] == latch) return;
    latches[half] = latch;
    apply(cartridge);
}

void ChrLatches::apply(Cartridge& cartridge) const {
    // Four 1 KB entries make `bank` a 4 KB bank number; latch $FD picks register 0 or 2, $FE
    // register 1 or 3.
    cartridge.mapChr(0, 4, banks[latches[0] == 0xFD ? 0 : 1]);
    cartridge.mapChr(4, 4, banks[latches[1] == 0xFD ? 2 : 3]);
}

}  // namespace parvex
