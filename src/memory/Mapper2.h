#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 2: a switchable 16 KB program bank at $8000-$BFFF, the last bank fixed
// at $C000-$FFFF.
class Mapper2 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;
};

}  // namespace parvex
