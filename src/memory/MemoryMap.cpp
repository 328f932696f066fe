// The processor's address decoding: the register ranges of busRead and busWrite (RAM
// and program memory are decoded inline in Emulator.h), and readWord.
#include <cstdio>

#include "app/Emulator.h"
#include "apu/APU.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

namespace parvex {

// Reports each read of a register that has no handler and returns 0 in its place.
uint8_t Emulator::readUnmapped() {
    host.console.print("READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n");
    return 0;
}

// Picture-unit registers repeat every 8 bytes below $4000, so address & 7 picks one: $2002 and
// $3FFA both read the status.
uint8_t Emulator::busReadRegister(uint16_t address) {
    if (address < 0x4000) {
        switch (address & 7) {
            case 2: return ppu->readStatus();
            case 4: return ppu->readOamData();
            case 7: return ppu->readData();
            default: return readUnmapped();
        }
    }
    // Within $4000-$401F only $4015-$4017 can be read; the sound registers and $4014 count as
    // unmapped.
    if (address < 0x4020) {
        switch (address) {
            case 0x4015: return apu->status;
            case 0x4016: return joypad1->read();
            case 0x4017: return joypad2->read();
            default: return readUnmapped();
        }
    }
    if (address >= 0x6000) return cartridge->readRam(address);
    return 0;  // $4020-$5FFF: nothing, and silently
}

void Emulator::busWriteRegister(uint16_t address, uint8_t value) {
    // Same 8-byte repeat as for reads; the status register takes no writes, so case 2 drops them.
    if (address < 0x4000) {
        switch (address & 7) {
            case 0: ppu->writeControl(value); break;
            case 1: ppu->writeMask(value); break;
            case 2: break;
            case 3: ppu->writeOamAddress(value); break;
            case 4: ppu->writeOamData(value); break;
            case 5: ppu->writeScroll(value); break;
            case 6: ppu->writeAddress(value); break;
            case 7: ppu->writeData(value); break;
        }
        return;
    }
    if (address < 0x4020) {
        // Four registers per sound channel: offset / 4 is the channel and offset % 4 the register,
        // so $4006 gives channel 1, register 2.
        if (address <= 0x4013) {
            const uint8_t offset = uint8_t(address - 0x4000);
            // $400D has no register, so $400E and $400F become channel 3's registers 1 and 2,
            // after $400C's register 0.
            if (address == 0x400D) return;
            if (address == 0x400E || address == 0x400F)
                apu->writeChannelRegister(3, address - 0x400D, value);
            else
                apu->writeChannelRegister(offset / 4, offset % 4, value);
            return;
        }
        switch (address) {
            case 0x4014:
                ppu->oamDma(value);
                // The sprite copy holds the processor, so 514 cycles are added to stallCycles each
                // time.
                stallCycles += 514;
                break;
            case 0x4015: apu->writeStatus(value); break;
            case 0x4016: joypad1->write(value); break;
            case 0x4017: joypad2->write(value); break;
            default: break;
        }
        return;
    }
    // Writes to $4020-$5FFF are ignored.
    if (address < 0x6000) return;
    // Below $8000 the write goes to cartridge RAM; from $8000 up it reaches the mapper as a
    // register write and never changes program memory.
    if (address < 0x8000)
        cartridge->writeRam(address, value);
    else
        cartridge->mapper->writeRegister(address, value);
}

// Reads two bytes little-endian without calling any register handler; internal RAM wraps each byte
// inside its 2 KB, so $07FF pairs with $0000.
uint16_t Emulator::readWord(uint16_t address) {
    if (address < 0x2000)
        return uint16_t(cartridge->ram[address & 0x07FF] | cartridge->ram[(address + 1) & 0x07FF] << 8);
    if (address >= 0x8000) {
        // The byte after $FFFF is $0000, in internal RAM.
        const uint8_t high = address == 0xFFFF ? cartridge->ram[0] : cartridge->readPrg(uint16_t(address + 1));
        return uint16_t(cartridge->readPrg(address) | high << 8);
    }
    if (address >= 0x6000) {
        // Cartridge RAM as busRead sees it; nothing past its window's end at $7FFF.
        const uint8_t high = address == 0x7FFF ? 0 : cartridge->readRam(uint16_t(address + 1));
        return uint16_t(cartridge->readRam(address) | high << 8);
    }
    // $2000-$5FFF have no source.
    return 0;
}

}  // namespace parvex
