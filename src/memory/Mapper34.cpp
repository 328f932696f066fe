/*
 * Serves both boards under mapper 34: isNina001 decides which one, initialize stores the answer,
 * asks for RAM writes to reach the mapper only on NINA-001 and maps bank 0 of each. writeRegister
 * then decodes either BNROM's one register or NINA-001's three.
 */
#include "memory/Mapper34.h"

#include "memory/Cartridge.h"

namespace parvex {

bool Mapper34::isNina001(const Cartridge& cartridge) {
    if (cartridge.submapper == 1) return true;
    if (cartridge.submapper == 2) return false;
    // With no submapper, more than one 8 KB character bank means NINA-001; 16 KB of CHR ROM, for
    // example, qualifies.
    return cartridge.chrBanks > 1;
}

void Mapper34::initialize() {
    nina = isNina001(cartridge);
    cartridge.mapperSeesRamWrites = nina;
    cartridge.mapPrg(0, 8, 0);
    cartridge.mapChr(0, 8, 0);
}

void Mapper34::writeRegister(uint16_t address, uint8_t value) {
    if (!nina) {
        // BNROM passes the whole byte as the bank number, unmasked.
        if (address >= 0x8000) cartridge.mapPrg(0, 8, value);
        return;
    }
    switch (address) {
        case 0x7FFD: cartridge.mapPrg(0, 8, value & 0x01u); break;
        case 0x7FFE: cartridge.mapChr(0, 4, value & 0x0Fu); break;
        case 0x7FFF: cartridge.mapChr(4, 4, value & 0x0Fu); break;
        default: break;
    }
}

}  // namespace parvex
