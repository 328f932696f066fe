#pragma once
#include "memory/IMapper.h"
#include "state/Serializable.h"

namespace parvex {

// Mapper 4, MMC3: eight bank registers (two 2 KB and four 1 KB character banks, two
// 8 KB program banks) with their program and character modes, mirroring, cartridge
// RAM enable and write protection, and the scanline counter that raises the IRQ.
// The counter is clocked once per rendered line, and by rises of the video address's
// bit 12 made through $2006/$2007 while the picture unit does not render. The IRQ
// follows the common chip revision; NES 2.0 submapper 4 selects the older one, which
// raises it only when the count reaches 0 from 1 or after a reload request.
class Mapper4 final : public Serializable<Mapper4, IMapper> {
public:
    using Serializable::Serializable;
    void initialize() override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void clockScanline() override;
    void ppuAddressChanged(uint16_t address) override;
    // What the counter holds now (tests look at it).
    uint8_t counter() const { return irqCounter; }

    template <class Archive>
    void serialize(Archive& state) {
        state.field(bankSelect, "MMC3 bank select");
        for (uint8_t& bank : banks) state.field(bank, "MMC3 bank register");
        state.field(irqLatch, "MMC3 IRQ latch");
        state.field(irqCounter, "MMC3 IRQ counter");
        state.field(irqReload, "MMC3 IRQ reload flag");
        state.field(irqEnabled, "MMC3 IRQ enable flag");
        state.field(addressLine12, "MMC3 address line 12 level");
    }

private:
    void applyBanks();

    uint8_t bankSelect = 0;
    uint8_t banks[8] = {0, 2, 4, 5, 6, 7, 0, 1};
    uint8_t irqLatch = 0;
    uint8_t irqCounter = 0;
    bool irqReload = false;
    bool irqEnabled = false;
    bool addressLine12 = false;
};

}  // namespace parvex
