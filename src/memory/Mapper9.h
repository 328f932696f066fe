#pragma once
#include "memory/ChrLatches.h"
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mapper 9, MMC2: an 8 KB program bank at $8000 ($A000-$AFFF), the last three banks
// fixed after it; two 4 KB character banks each chosen from two by a latch that tile
// fetches move (ChrLatches); mirroring at $F000-$FFFF.
class Mapper9 final : public Serializable<Mapper9, IMapper> {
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
