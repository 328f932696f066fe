#pragma once
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mapper 1, MMC1: five registers loaded one bit per write through a shift register.
// Control (mirroring, program and character modes), two character banks and a
// program bank with the RAM-enable bit. Boards with 512 KB of program memory take
// its top bit from character bank 0, boards with 16 or 32 KB of cartridge RAM its
// bank from the same register's bits 2-3.
class Mapper1 final : public Serializable<Mapper1, IMapper> {
public:
    using Serializable::Serializable;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

    template <class Archive>
    void serialize(Archive& state) {
        state.field(shift, 0, 31, "MMC1 shift register");
        state.field(shiftCount, 0, 4, "MMC1 shift count");
        state.field(control, 0, 31, "MMC1 control register");
        state.field(chrBank0, 0, 31, "MMC1 character bank 0");
        state.field(chrBank1, 0, 31, "MMC1 character bank 1");
        state.field(prgBank, 0, 31, "MMC1 program bank");
        state.field(controlWritten, "MMC1 control written flag");
    }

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
