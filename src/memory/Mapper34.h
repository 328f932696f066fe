#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 34, two boards under one number. BNROM: a 32 KB program bank chosen by any
// write to $8000-$FFFF, 8 KB of character memory. NINA-001: registers at $7FFD (32 KB
// program bank), $7FFE and $7FFF (4 KB character banks at $0000 and $1000), written
// through to its 8 KB of cartridge RAM. A NES 2.0 submapper names the board (1
// NINA-001, 2 BNROM); otherwise CHR ROM over 8 KB means NINA-001.
class Mapper34 final : public IMapper {
public:
    using IMapper::IMapper;
    static bool isNina001(const Cartridge& cartridge);
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

private:
    bool nina = false;
};

}  // namespace parvex
