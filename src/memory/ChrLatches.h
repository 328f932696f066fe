#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;

// The character banking of MMC2 and MMC4: each 4 KB half of the pattern tables has two
// bank registers, and a latch chooses between them: it moves to the first after the
// picture unit fetches tile $FD of that half, to the second after tile $FE.
class ChrLatches {
public:
    // Register 0/1: the $0000 half's banks for $FD/$FE; 2/3: the $1000 half's.
    void writeBank(Cartridge& cartridge, unsigned index, uint8_t value);
    // The address of a tile row's second plane as the picture unit fetches it. MMC2
    // watches one address in the $0000 half ($0FD8, $0FE8), MMC4 whole tile rows.
    void fetched(Cartridge& cartridge, uint16_t address, bool wholeRowsLow);
    void apply(Cartridge& cartridge) const;

    template <class Archive>
    void serialize(Archive& state) {
        for (uint8_t& bank : banks) state.field(bank, "character bank register");
        for (uint8_t& latch : latches) state.fieldOneOf(latch, {0xFD, 0xFE}, "character latch");
    }

private:
    uint8_t banks[4] = {};
    uint8_t latches[2] = {0xFE, 0xFE};
};

}  // namespace parvex
