#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;

// A cartridge's bank-switching logic: it rewrites the cartridge's current page tables.
class IMapper {
public:
    explicit IMapper(Cartridge& cartridge) : cartridge(cartridge) {}
    virtual ~IMapper() = default;
    virtual void initialize() = 0;
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;

protected:
    Cartridge& cartridge;
};

}  // namespace parvex
