#pragma once
#include "memory/ChrLatches.h"
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mappers 9 (MMC2) and 10 (MMC4), one register layout: a program bank at $8000
// ($A000-$AFFF), two 4 KB character banks each chosen from two by a latch that tile
// fetches move (ChrLatches, $B000-$EFFF), mirroring at $F000-$FFFF. MMC2 switches
// 8 KB of program memory and fixes the last three 8 KB banks after it; MMC4 switches
// 16 KB, fixes the last 16 KB bank at $C000, watches whole tile rows in both halves and
// carries 8 KB of cartridge RAM.
class LatchMapper final : public Serializable<LatchMapper, IMapper> {
public:
    enum class Board : uint8_t { MMC2, MMC4 };

    LatchMapper(Cartridge& cartridge, Board board) : Serializable(cartridge), board(board) {}
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void patternFetched(uint16_t address) override;

    // The board is fixed by the mapper number and not saved.
    template <class Archive>
    void serialize(Archive& state) {
        latches.serialize(state);
    }

private:
    // 4 KB pages in the switchable program bank.
    uint32_t prgBankPages() const { return board == Board::MMC2 ? 2 : 4; }

    Board board;
    ChrLatches latches;
};

}  // namespace parvex
