#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;
class StateReader;
class StateWriter;

// A cartridge's bank-switching logic: it rewrites the cartridge's current page tables.
class IMapper {
public:
    explicit IMapper(Cartridge& cartridge) : cartridge(cartridge) {}
    virtual ~IMapper() = default;
    virtual void initialize() = 0;
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;

    // The mapper's own registers. The banks it has selected are in the cartridge's page
    // tables, saved with the cartridge, so a mapper without other registers (0, 1, 2)
    // has nothing to add.
    virtual void saveState(StateWriter&) const {}
    virtual void loadState(StateReader&) {}

protected:
    Cartridge& cartridge;
};

}  // namespace parvex
