#pragma once
#include <cstdint>

namespace parvex {

class Cartridge;
class StateReader;
class StateWriter;

// A cartridge's bank-switching logic: it rewrites the cartridge's current page tables.
//
// Save states. The banks a mapper has selected are in the cartridge's page tables,
// saved with the cartridge, so a mapper with no other registers (0, 1, 2) derives
// from IMapper and has nothing to add. A mapper with registers of its own derives
// from Serializable<Self, IMapper> (state/Serializable.h) and declares them in one
// template, walked for saving and loading alike:
//
//     class Mapper4 final : public Serializable<Mapper4, IMapper> {
//     public:
//         using Serializable::Serializable;
//         template <class Archive>
//         void serialize(Archive& state) {
//             state.field(bankSelect, 0, 7, "bank select");    // range checked on load
//             state.field(irqCounter, "IRQ counter");           // any value is sound
//             state.fieldOneOf(prgMode, {0, 1}, "program bank mode");
//             if (state.version() >= 2) state.field(irqEnabled, "IRQ enable flag");
//         }
//         ...
//     };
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
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;

    // The doors to the mapper's `serialize`, opened by Serializable; none by default.
    virtual void walkState(StateWriter&) {}
    virtual void walkState(StateReader&) {}

protected:
    Cartridge& cartridge;
};

}  // namespace parvex
