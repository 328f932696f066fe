#include "memory/ImageHeader.h"

namespace parvex {

namespace {

// Flags 6 below the mapper number's low nibble.
enum Flags6Bit : uint8_t { verticalBit = 0x01, batteryBit = 0x02, trainerBit = 0x04, fourScreenBit = 0x08 };
// Flags 7 bits 3-2 say NES 2.0.
constexpr uint8_t nes2Mask = 0x0C;
constexpr uint8_t nes2Marker = 0x08;
constexpr uint8_t reservedShift = 15;

// A NES 2.0 RAM size nibble: 0 is none, else 64 bytes shifted left by it.
bool ramSize(uint8_t shift, uint32_t& bytes) {
    if (shift == reservedShift) return false;
    bytes = shift == 0 ? 0 : 64u << shift;
    return true;
}

}  // namespace

bool ImageHeader::read(const uint8_t* bytes) {
    if (bytes[0] != 'N' || bytes[1] != 'E' || bytes[2] != 'S' || bytes[3] != 0x1A) return false;
    const uint8_t flags6 = bytes[6];
    const uint8_t flags7 = bytes[7];
    prgBanks = bytes[4];
    chrBanks = bytes[5];
    mirroring = flags6 & verticalBit;
    if (flags6 & fourScreenBit) mirroring = 2;
    battery = (flags6 & batteryBit) != 0;
    trainer = (flags6 & trainerBit) != 0;
    nes2 = (flags7 & nes2Mask) == nes2Marker;

    if (!nes2) {
        // Flags 7 equal to "D" is the tail of a signature some tools wrote, not a number.
        mapperNumber = flags7 == 0x44 ? uint32_t(flags6 >> 4) : uint32_t((flags7 & 0xF0) + (flags6 >> 4));
        submapper = 0;
        ramBanks = bytes[8] == 0 ? 1 : bytes[8];
        prgRamSize = 0;
        chrRamSize = 0;
        return true;
    }

    mapperNumber = uint32_t((bytes[8] & 0x0F) << 8 | (flags7 & 0xF0) | flags6 >> 4);
    submapper = bytes[8] >> 4;
    ramBanks = 1;
    // Size high nibbles: any of them means at least 4 MB, or the exponent notation.
    if (bytes[9] != 0) return false;
    uint32_t volatileRam = 0;
    uint32_t batteryRam = 0;
    uint32_t volatileChr = 0;
    uint32_t batteryChr = 0;
    if (!ramSize(bytes[10] & 0x0F, volatileRam) || !ramSize(bytes[10] >> 4, batteryRam) ||
        !ramSize(bytes[11] & 0x0F, volatileChr) || !ramSize(bytes[11] >> 4, batteryChr))
        return false;
    prgRamSize = volatileRam + batteryRam;
    chrRamSize = volatileChr + batteryChr;
    return true;
}

}  // namespace parvex
