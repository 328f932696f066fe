#pragma once
#include <cstdint>

namespace parvex {

// What the 16-byte header of a cartridge image says. iNES 1 headers are read as they
// always were (bytes 9-15 unread, byte 8 the RAM block's size); a NES 2.0 header
// (flags 7 bits 2-3 equal to 2) adds the mapper number's bits 8-11, the submapper and
// the sizes of the cartridge's RAMs in bytes 8-11.
struct ImageHeader {
    static constexpr uint32_t size = 16;

    // False when the signature is missing or a NES 2.0 size is beyond what it can
    // hold (ROM sizes past byte 9's first values, RAM sizes of the reserved shift 15).
    bool read(const uint8_t* bytes);

    uint32_t prgBanks = 0;
    uint32_t chrBanks = 0;
    int32_t mirroring = 0;  // 0 horizontal, 1 vertical, 2 four-screen
    bool battery = false;
    bool trainer = false;
    bool nes2 = false;
    uint32_t mapperNumber = 0;
    uint32_t submapper = 0;
    uint32_t ramBanks = 1;  // internal RAM block in 8 KB units (iNES 1 byte 8)
    // NES 2.0 only: bytes of cartridge RAM (volatile and battery-backed together) and
    // of character RAM; 0 when the header does not say.
    uint32_t prgRamSize = 0;
    uint32_t chrRamSize = 0;
};

}  // namespace parvex
