#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 0: no banking; the loader's mapping stays and writes change nothing.
class Mapper0 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override {}
    void writeRegister(uint16_t, uint8_t) override {}
};

}  // namespace parvex
