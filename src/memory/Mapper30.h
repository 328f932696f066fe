#pragma once
#include "memory/IMapper.h"

namespace parvex {

// Mapper 30, UNROM 512: a 16 KB program bank at $8000 (bits 0-4), the last fixed at
// $C000; one of four 8 KB banks of its 32 KB of character RAM (bits 5-6); and, on a
// board whose header sets the four-screen bit without the vertical bit, one-screen
// mirroring from either nametable (bit 7). On the self-flashing board (battery bit)
// the register is at $C000-$FFFF and $8000-$BFFF takes flash commands, which are not
// emulated: they change nothing.
class Mapper30 final : public IMapper {
public:
    using IMapper::IMapper;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;

private:
    bool oneScreen = false;
    bool flashBoard = false;
};

}  // namespace parvex
