#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 7, AxROM: a 32 KB program bank (bits 0-3) and one-screen mirroring from
// either nametable (bit 4), chosen by any write to $8000-$FFFF; 8 KB of character memory.
class Mapper7 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

};

}  // namespace parvex
