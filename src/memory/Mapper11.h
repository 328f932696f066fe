#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 11, Color Dreams: a 32 KB program bank (bits 0-1) and an 8 KB character
// bank (bits 4-7), chosen by any write to $8000-$FFFF.
class Mapper11 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

};

}  // namespace parvex
