#pragma once
#include "memory/ChrLatches.h"
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

enum class LatchBoard : uint8_t { MMC2, MMC4 };

// Mappers 9 (MMC2) and 10 (MMC4), one register layout: a program bank at $8000
// ($A000-$AFFF), two 4 KB character banks each chosen from two by a latch that tile
// fetches move (ChrLatches, $B000-$EFFF), mirroring at $F000-$FFFF. MMC2 switches
// 8 KB of program memory and fixes the last three 8 KB banks after it; MMC4 switches
// 16 KB, fixes the last 16 KB bank at $C000, watches whole tile rows in both halves and
// carries 8 KB of cartridge RAM. The board is a template argument: the latches are
// consulted on every background tile fetch.
template <LatchBoard board>
class LatchMapper final : public Serializable<LatchMapper<board>, IMapper> {
public:
    using Serializable<LatchMapper<board>, IMapper>::Serializable;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void patternFetched(uint16_t address) override;

    template <class Archive>
    void serialize(Archive& state) {
        latches.serialize(state);
    }

private:
    // 4 KB pages in the switchable program bank.
    static constexpr uint32_t prgBankPages = board == LatchBoard::MMC2 ? 2 : 4;

    ChrLatches latches;
};

extern template class LatchMapper<LatchBoard::MMC2>;
extern template class LatchMapper<LatchBoard::MMC4>;

}  // namespace parvex
