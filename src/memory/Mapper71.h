#pragma once
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mapper 71, Camerica: a 16 KB program bank at $8000 chosen by writes to $C000-$FFFF,
// the last bank fixed at $C000. The Fire Hawk board (BF9097, NES 2.0 submapper 1)
// also has one-screen mirroring at $8000-$9FFF (bit 4); an iNES 1 image gets that
// register from its first write to $9000-$9FFF, an address the other boards never use.
class Mapper71 final : public Serializable<Mapper71, IMapper> {
public:
    using Serializable::Serializable;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

    template <class Archive>
    void serialize(Archive& state) {
        state.field(mirroringRegister, "Camerica mirroring register flag");
    }

private:
    bool mirroringRegister = false;
};

}  // namespace parvex
