#include "memory/Mapper1.h"

#include "memory/Cartridge.h"

namespace parvex {

namespace {

// Bit 7 of any write to $8000-$FFFF empties the shift register.
constexpr uint8_t resetBit = 0x80;
// The control register's bank modes; bits 1-0 are the mirroring.
enum ControlBit : uint8_t { prgModeBits = 0x0C, chr4kMode = 0x10 };
// Bit 4 of the program bank register.
constexpr uint8_t ramDisabled = 0x10;
constexpr uint32_t banksPerOuterHalf = 16;  // 256 KB of 16 KB banks
constexpr uint32_t ramWindow = 0x2000;
// Control bits 0-1 to the cartridge's arrangement.
constexpr int32_t mirroringOf[4] = {Cartridge::oneScreenLow, Cartridge::oneScreenHigh, 1, 0};

}  // namespace

void Mapper1::initialize() { applyBanks(); }

void Mapper1::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    if (value & resetBit) {
        shift = 0;
        shiftCount = 0;
        registers[control] |= prgModeBits;
        applyBanks();
        return;
    }
    shift = uint8_t(shift | (value & 1) << shiftCount);
    if (++shiftCount < 5) return;
    // The fifth write's address picks the register.
    const unsigned index = (address >> 13) & 3;
    registers[index] = shift;
    if (index == control) controlWritten = true;
    shift = 0;
    shiftCount = 0;
    applyBanks();
}

void Mapper1::applyBanks() {
    Cartridge& c = cartridge;
    if (controlWritten) c.setMirroring(mirroringOf[registers[control] & 3]);

    const uint32_t outer = c.prgBanks > banksPerOuterHalf ? (registers[chrBank0] & 0x10u) : 0u;
    const uint32_t bank = outer | (registers[prgBank] & 0x0Fu);
    const uint32_t last = c.prgBanks > banksPerOuterHalf ? outer | (banksPerOuterHalf - 1) : c.prgBanks - 1;
    switch ((registers[control] >> 2) & 3) {
        case 0:
        case 1: c.mapPrg(0, 8, bank >> 1); break;
        case 2:
            c.mapPrg(0, 4, outer);
            c.mapPrg(4, 4, bank);
            break;
        default:
            c.mapPrg(0, 4, bank);
            c.mapPrg(4, 4, last);
            break;
    }

    if (registers[control] & chr4kMode) {
        c.mapChr(0, 4, registers[chrBank0]);
        c.mapChr(4, 4, registers[chrBank1]);
    } else {
        c.mapChr(0, 8, registers[chrBank0] >> 1);
    }

    c.prgRamEnabled = (registers[prgBank] & ramDisabled) == 0;
    // 16 KB of RAM (SOROM) is banked by bit 3, 32 KB (SXROM) by bits 2-3.
    if (c.prgRam.size() == 2 * ramWindow) c.prgRamBank = ((registers[chrBank0] >> 3) & 1u) * ramWindow;
    if (c.prgRam.size() >= 4 * ramWindow) c.prgRamBank = ((registers[chrBank0] >> 2) & 3u) * ramWindow;
}

}  // namespace parvex
