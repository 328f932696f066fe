#pragma once
// A whole machine whose picture unit the tests drive directly: registers, video
// memory, character RAM and the line renderers.
#include <cstdint>
#include <initializer_list>

#include "TestMachine.h"
#include "ppu/PPU.h"

namespace parvex::test {

enum MirroringFlags : uint8_t { horizontalMirroring = 0x00, verticalMirroring = 0x01, fourScreen = 0x08 };

class PpuMachine {
public:
    // chrBanks 0 gives the cartridge character RAM.
    explicit PpuMachine(uint8_t flags6 = horizontalMirroring, uint8_t chrBanks = 0) {
        ImageLayout layout;
        layout.flags6 = flags6;
        layout.chrBanks = chrBanks;
        loaded = machine.load(makeImage(layout));
    }

    TestMachine machine;
    bool loaded = false;
    PPU& ppu = *machine.emulator->ppu;
    Cartridge& cartridge = machine.cartridge;

    // The two $2006 writes.
    void setAddress(uint16_t address) {
        ppu.writeAddress(uint8_t(address >> 8));
        ppu.writeAddress(uint8_t(address));
    }

    // Nametable byte at a $2000-$2FFF address, after mirroring.
    uint8_t& nametable(uint16_t address) { return ppu.vram[ppu.resolveNametable(address)]; }
    uint8_t& palette(unsigned entry) { return ppu.vram[0x3F00 + (entry & 0x1F)]; }

    // Eight pattern rows of a tile, each row eight pixel values 0-3 written as one
    // octal-like number per row: pixel k is digit k from the left, e.g. 01230123.
    void setTile(uint16_t table, uint8_t tile, std::initializer_list<uint32_t> rows) {
        const uint16_t address = uint16_t(table + tile * 16);
        unsigned r = 0;
        for (uint32_t row : rows) {
            uint8_t lo = 0;
            uint8_t hi = 0;
            for (int k = 7; k >= 0; --k) {
                const uint32_t value = row % 10;
                row /= 10;
                lo = uint8_t(lo | (value & 1) << (7 - k));
                hi = uint8_t(hi | ((value >> 1) & 1) << (7 - k));
            }
            cartridge.chrData[address + r] = lo;
            cartridge.chrData[address + r + 8] = hi;
            ++r;
        }
    }

    // A tile whose every pixel has the same value.
    void setSolidTile(uint16_t table, uint8_t tile, unsigned value) {
        const uint32_t row = value * 11111111u;
        setTile(table, tile, {row, row, row, row, row, row, row, row});
    }

    // Fills the 960 tile bytes of a nametable.
    void fillTiles(uint16_t base, uint8_t tile) {
        for (uint16_t i = 0; i < 960; ++i) nametable(uint16_t(base + i)) = tile;
    }

    // The scheduler's work for one visible line.
    void renderLine(unsigned line) {
        ppu.scanline = uint16_t(line);
        ppu.spritesOnLine = 0;
        if (!ppu.backgroundHidden) ppu.renderBackgroundLine();
        if (!ppu.spritesHidden) ppu.renderSpriteLine(false);
        if (!ppu.spritesHidden) ppu.renderSpriteLine(true);
    }

    uint16_t background(unsigned x, unsigned line) const { return ppu.backgroundLayer[line * 256 + x]; }
    uint16_t sprite(unsigned x, unsigned line) const { return ppu.spriteLayer[line * 256 + x]; }

    // Colour a background or sprite pixel takes from palette entry `entry`.
    uint16_t colourOf(unsigned entry) const { return ppu.colourTable[ppu.vram[0x3F00 + entry] & 0x3F]; }

    void setSprite(unsigned n, uint8_t y, uint8_t tile, uint8_t attributes, uint8_t x) {
        ppu.oam[4 * n] = y;
        ppu.oam[4 * n + 1] = tile;
        ppu.oam[4 * n + 2] = attributes;
        ppu.oam[4 * n + 3] = x;
    }

    // Gives every palette entry its own colour number so that colours tell entries apart.
    void distinctPalettes() {
        static constexpr uint8_t numbers[32] = {
            0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x10, 0x11, 0x12,
            0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
        };
        for (unsigned entry = 0; entry < 32; ++entry) palette(entry) = numbers[entry];
    }
};

}  // namespace parvex::test
