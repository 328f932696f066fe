/*
 * Sets up and drives MMC2/MMC4 banking: initialize asks for pattern fetch callbacks, maps the
 * first program bank and fixes the rest, then applies the latches; register writes switch banks
 * and mirroring; each fetch is passed to the latches.
 */
#include "memory/LatchMapper.h"

#include "memory/Cartridge.h"

namespace parvex {

template <LatchBoard board>
void LatchMapper<board>::initialize() {
    Cartridge& c = this->cartridge;
    c.watchesPatternFetches = true;
    c.mapPrg(0, prgBankPages, 0);
    if constexpr (board == LatchBoard::MMC2) {
        const uint32_t banks = c.prgPageCount / 2;
        // banks counts 8 KB banks; when there are at least three, k=1..3 maps the last three, e.g.
        // 16 pages gives banks 8, mapping 5, 6, 7 at $A000, $C000, $E000.
        for (uint32_t k = 1; k < 4; ++k) c.mapPrg(2 * k, 2, banks >= 3 ? banks - 4 + k : k);
    } else {
        c.mapPrg(4, 4, c.prgBanks - 1);
    }
    latches.apply(c);
}

template <LatchBoard board>
void LatchMapper<board>::writeRegister(uint16_t address, uint8_t value) {
    Cartridge& c = this->cartridge;
    switch (address & 0xF000) {
        case 0xA000: c.mapPrg(0, prgBankPages, value & 0x0Fu); break;
        case 0xB000: latches.writeBank(c, 0, value); break;
        case 0xC000: latches.writeBank(c, 1, value); break;
        case 0xD000: latches.writeBank(c, 2, value); break;
        case 0xE000: latches.writeBank(c, 3, value); break;
        // Bit 0 set gives horizontal (0), clear gives vertical (1).
        case 0xF000: c.setMirroring((value & 1) ? 0 : 1); break;
        default: break;
    }
}

template <LatchBoard board>
void LatchMapper<board>::patternFetched(uint16_t address) {
    latches.fetched(this->cartridge, address, board == LatchBoard::MMC4);
}

template class LatchMapper<LatchBoard::MMC2>;
template class LatchMapper<LatchBoard::MMC4>;

}  // namespace parvex
