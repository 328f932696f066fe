#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;
class StateReader;
class StateWriter;

// A cartridge's bank-switching logic: it rewrites the cartridge's current page tables,
// chooses the nametable mirroring, and on some boards counts lines and raises an IRQ.
class IMapper {
public:
    explicit IMapper(Cartridge& cartridge) : cartridge(cartridge) {}
    virtual ~IMapper() = default;
    virtual void initialize() = 0;
    // Every processor write to $8000-$FFFF; also $6000-$7FFF when the mapper has set
    // the cartridge's mapperSeesRamWrites.
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;
    // Once per rendered line while the background or the sprites are shown, when the
    // mapper has set the cartridge's countsScanlines.
    virtual void clockScanline() {}
    // The picture unit's video memory address after each change made through $2006
    // and $2007 while it is not rendering, when the mapper has set watchesPpuAddress.
    virtual void ppuAddressChanged(uint16_t) {}

    // The mapper's own registers. The banks it has selected are in the cartridge's page
    // tables, saved with the cartridge, so a mapper without other registers (0, 2)
    // has nothing to add.
    virtual void saveState(StateWriter&) const {}
    virtual void loadState(StateReader&) {}

protected:
    Cartridge& cartridge;
};

}  // namespace parvex
