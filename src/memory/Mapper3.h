#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 3, CNROM: an 8 KB character bank chosen by any write to $8000-$FFFF; the
// program memory stays as the loader mapped it (16 or 32 KB).
class Mapper3 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

};

}  // namespace parvex
