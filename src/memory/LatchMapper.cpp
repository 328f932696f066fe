#include "memory/LatchMapper.h"

#include "memory/Cartridge.h"

namespace parvex {

void LatchMapper::initialize() {
    cartridge.watchesPatternFetches = true;
    cartridge.mapPrg(0, prgBankPages(), 0);
    if (board == Board::MMC2) {
        const uint32_t banks = cartridge.prgPageCount / 2;
        for (uint32_t k = 1; k < 4; ++k) cartridge.mapPrg(2 * k, 2, banks >= 3 ? banks - 4 + k : k);
    } else {
        cartridge.mapPrg(4, 4, cartridge.prgBanks - 1);
    }
    latches.apply(cartridge);
}

void LatchMapper::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        case 0xA000: cartridge.mapPrg(0, prgBankPages(), value & 0x0Fu); break;
        case 0xB000: latches.writeBank(cartridge, 0, value); break;
        case 0xC000: latches.writeBank(cartridge, 1, value); break;
        case 0xD000: latches.writeBank(cartridge, 2, value); break;
        case 0xE000: latches.writeBank(cartridge, 3, value); break;
        case 0xF000: cartridge.setMirroring((value & 1) ? 0 : 1); break;
        default: break;
    }
}

void LatchMapper::patternFetched(uint16_t address) { latches.fetched(cartridge, address, board == Board::MMC4); }

}  // namespace parvex
