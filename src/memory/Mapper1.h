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
        for (unsigned index = 0; index < 4; ++index) state.field(registers[index], 0, 31, registerNames[index]);
        state.field(controlWritten, "MMC1 control written flag");
    }

private:
    // The four 5-bit registers, in the order of the address bits 14-13 that select them.
    enum Register : unsigned { control, chrBank0, chrBank1, prgBank };
    static constexpr const char* registerNames[4] = {"MMC1 control register", "MMC1 character bank 0",
                                                     "MMC1 character bank 1", "MMC1 program bank"};

    void applyBanks();

    uint8_t shift = 0;
    uint8_t shiftCount = 0;
    // Power-on control: program mode 3, the last bank fixed at $C000.
    uint8_t registers[4] = {0x0C, 0, 0, 0};
    // The mirroring of the header stays until the program first writes control.
    bool controlWritten = false;
};

}  // namespace parvex
