/*
 * UNROM 512 banking: initialize reads the header to tell the one-screen and flash boards apart and
 * maps bank 0, the last bank and character bank 0. Each register write then switches the program
 * bank, the character bank and, on the one-screen board, the nametable.
 */
#include "memory/Mapper30.h"

#include "memory/Cartridge.h"

namespace parvex {

void Mapper30::initialize() {
    const uint8_t flags6 = cartridge.image[6];
    // Mask 0x09 keeps header bits 3 and 0; only bit 3 set with bit 0 clear means one-screen, so
    // 0x08 qualifies and 0x09 does not.
    oneScreen = (flags6 & 0x09) == 0x08;
    flashBoard = cartridge.hasBattery;
    // The header's four-screen bit names the switchable one-screen board here.
    if (oneScreen) cartridge.mirroring = Cartridge::oneScreenLow;
    cartridge.mapPrg(0, 4, 0);
    cartridge.mapPrg(4, 4, cartridge.prgBanks - 1);
    cartridge.mapChr(0, 8, 0);
}

void Mapper30::writeRegister(uint16_t address, uint8_t value) {
    // On the flash board, writes to $8000-$BFFF stop here and change nothing.
    if (address < (flashBoard ? 0xC000 : 0x8000)) return;
    cartridge.mapPrg(0, 4, value & 0x1Fu);
    cartridge.mapChr(0, 8, (value >> 5) & 0x03u);
    if (oneScreen) cartridge.setMirroring((value & 0x80) ? Cartridge::oneScreenHigh : Cartridge::oneScreenLow);
}

}  // namespace parvex
