#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;
class StateReader;
class StateWriter;

// A cartridge's bank-switching logic: it rewrites the cartridge's current page tables,
// chooses the nametable mirroring, and on some boards counts lines and raises an IRQ.
//
// Save states. The banks a mapper has selected are in the cartridge's page tables and
// its mirroring in the cartridge's, saved with the cartridge, so a mapper with no
// other registers (0, 2, 3, 7, 11, 30, 34, 66) derives from IMapper and has nothing to
// add. A mapper with registers of its own (1, 4, 9, 10, 71) derives from
// Serializable<Self, IMapper> (state/Serializable.h) and declares them in one
// template, walked for saving and loading alike (Mapper4.h, for one):
//
//     template <class Archive>
//     void serialize(Archive& state) {
//         state.field(shiftCount, 0, 4, "MMC1 shift count");   // range checked on load
//         state.field(irqCounter, "MMC3 IRQ counter");          // any value is sound
//     }
//
// A field's width is its C++ type's; the names complete the reason a refused state
// gives ("the state holds an impossible bank select"). Loading walks `serialize`
// twice, first only checking, so it stores nothing but through the archive (or
// behind `state.applying()`). `state.version()` is the format version of the file
// being read (or written), for fields that a later version added.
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
    // The address of the second plane of each background tile row the picture unit
    // draws, in drawing order, when the mapper has set watchesPatternFetches.
    virtual void patternFetched(uint16_t) {}

    // The doors to the mapper's `serialize`, opened by Serializable; none by default.
    virtual void walkState(StateWriter&) {}
    virtual void walkState(StateReader&) {}

protected:
    Cartridge& cartridge;
};

}  // namespace parvex
