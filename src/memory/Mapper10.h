#pragma once
#include "memory/ChrLatches.h"
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mapper 10, MMC4: a 16 KB program bank at $8000 ($A000-$AFFF), the last fixed at
// $C000; MMC2's latched character banks (ChrLatches), watching whole tile rows in both
// halves; mirroring at $F000-$FFFF; 8 KB of cartridge RAM.
class Mapper10 final : public Serializable<Mapper10, IMapper> {
public:
    using Serializable::Serializable;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void patternFetched(uint16_t address) override;

    template <class Archive>
    void serialize(Archive& state) {
        latches.serialize(state);
    }

private:
    ChrLatches latches;
};

}  // namespace parvex
