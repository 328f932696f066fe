#include "memory/Mapper4.h"

#include "memory/Cartridge.h"

namespace parvex {

namespace {
// The mode bits of bank select ($8000-$9FFE, even).
enum BankSelectBit : uint8_t { prgModeBit = 0x40, chrInversionBit = 0x80 };
// Program RAM protect ($A001-$BFFF, odd).
enum RamProtectBit : uint8_t { ramEnableBit = 0x80, ramProtectBit = 0x40 };
constexpr uint32_t olderRevisionSubmapper = 4;
}  // namespace

void Mapper4::initialize() {
    cartridge.countsScanlines = true;
    cartridge.watchesPpuAddress = true;
    applyBanks();
}

void Mapper4::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0x8000) return;
    const bool odd = address & 1;
    switch (address & 0xE000) {
        case 0x8000:
            if (odd)
                banks[bankSelect & 7] = value;
            else
                bankSelect = value;
            applyBanks();
            break;
        case 0xA000:
            if (odd) {
                cartridge.prgRamEnabled = (value & ramEnableBit) != 0;
                cartridge.prgRamWritable = (value & ramProtectBit) == 0;
            } else {
                cartridge.setMirroring((value & 1) ? 0 : 1);
            }
            break;
        case 0xC000:
            if (odd) {
                irqCounter = 0;
                irqReload = true;
            } else {
                irqLatch = value;
            }
            break;
        default:
            irqEnabled = odd;
            if (!odd) cartridge.lowerIrq();
            break;
    }
}

void Mapper4::applyBanks() {
    Cartridge& c = cartridge;
    // 2 KB banks ignore their lowest bit; inversion swaps the two halves of the table.
    const uint32_t twoKbHalf = (bankSelect & chrInversionBit) ? 4 : 0;
    const uint32_t oneKbHalf = twoKbHalf ^ 4;
    c.mapChr(twoKbHalf + 0, 2, banks[0] >> 1);
    c.mapChr(twoKbHalf + 2, 2, banks[1] >> 1);
    for (uint32_t k = 0; k < 4; ++k) c.mapChr(oneKbHalf + k, 1, banks[2 + k]);

    // 8 KB program banks (pairs of 4 KB pages); the second last stays at $C000 or $8000.
    const uint32_t bankCount = c.prgPageCount / 2;
    const uint32_t secondLast = bankCount >= 2 ? bankCount - 2 : 0;
    const bool swapped = (bankSelect & prgModeBit) != 0;
    c.mapPrg(swapped ? 4 : 0, 2, banks[6] & 0x3Fu);
    c.mapPrg(2, 2, banks[7] & 0x3Fu);
    c.mapPrg(swapped ? 0 : 4, 2, secondLast);
    c.mapPrg(6, 2, bankCount - 1);
}

void Mapper4::clockScanline() {
    const uint8_t before = irqCounter;
    const bool reloaded = irqReload || irqCounter == 0;
    if (reloaded) {
        irqCounter = irqLatch;
    } else {
        --irqCounter;
    }
    const bool olderRevision = cartridge.submapper == olderRevisionSubmapper;
    const bool reached = olderRevision ? irqCounter == 0 && (before != 0 || irqReload) : irqCounter == 0;
    irqReload = false;
    if (reached && irqEnabled) cartridge.raiseIrq();
}

// While the picture unit is idle its address bus shows the video address, so a rise of
// bit 12 there clocks the counter as a rendered line's pattern fetches would.
void Mapper4::ppuAddressChanged(uint16_t address) {
    const bool high = (address & 0x1000) != 0;
    if (high && !addressLine12) clockScanline();
    addressLine12 = high;
}

}  // namespace parvex
