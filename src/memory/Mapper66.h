#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 66, GxROM: a 32 KB program bank (bits 4-5) and an 8 KB character bank
// (bits 0-1), chosen by any write to $8000-$FFFF.
class Mapper66 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

};

}  // namespace parvex
