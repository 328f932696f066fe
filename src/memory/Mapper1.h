#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 1, MMC1: five registers loaded one bit per write through a shift register.
// Control (mirroring, program and character modes), two character banks and a
// program bank with the RAM-enable bit. Boards with 512 KB of program memory take
// its top bit from character bank 0, boards with 16 or 32 KB of cartridge RAM its
// bank from the same register's bits 2-3.
class Mapper1 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

private:
    void applyBanks();

    uint8_t shift = 0;
    uint8_t shiftCount = 0;
    // Power-on: program mode 3, the last bank fixed at $C000.
    uint8_t control = 0x0C;
    uint8_t chrBank0 = 0;
    uint8_t chrBank1 = 0;
    uint8_t prgBank = 0;
    // The mirroring of the header stays until the program first writes control.
    bool controlWritten = false;
};

}  // namespace parvex
