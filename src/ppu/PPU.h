#pragma once
#include <cstdint>
#include <vector>

#include "app/CacheLine.h"
#include "host/FrameSink.h"

namespace parvex {

class Emulator;

// The picture processing unit: registers, video memory, sprite memory, the two line
// layers the renderers fill and the finished picture.
class alignas(cacheLine) PPU {
public:
    // The picture's size is the one the host's frame sink receives.
    static constexpr int width = IFrameSink::width;
    static constexpr int height = IFrameSink::height;

    explicit PPU(Emulator& emulator);

    // Processor-visible registers ($2000-$2007).
    void writeControl(uint8_t value);
    void writeMask(uint8_t value);
    uint8_t readStatus();
    void writeOamAddress(uint8_t value);
    uint8_t readOamData();
    void writeOamData(uint8_t value);
    void writeScroll(uint8_t value);
    void writeAddress(uint8_t value);
    uint8_t readData();
    void writeData(uint8_t value);
    void oamDma(uint8_t page);

    // Index into vram of a nametable address in $2000-$3EFF, after mirroring.
    uint16_t resolveNametable(uint16_t address) const;

    void renderBackgroundLine();
    void renderSpriteLine(bool front);
    void presentFrame();

    // Memories, registers, latches and flags. The line layers are cleared as each frame
    // is presented, so between frames there is nothing in them; the picture is output.
    // Fields that select memory are held to the values the register writes can give
    // them, so no loaded state can aim a renderer outside video memory.
    template <class Archive>
    void serialize(Archive& state) {
        state.field(vramAddressLatch, "VRAM address latch");
        state.field(spriteOverflow, "sprite overflow flag");
        state.field(nmiRaised, "NMI raised flag");
        state.block(vram, "video memory block");
        state.block(oam, "sprite memory block");
        // 0 until the first $2000 write that takes effect.
        state.fieldOneOf(nametableBase, {0, 0x2000, 0x2400, 0x2800, 0x2C00}, "nametable base");
        state.fieldOneOf(vramIncrement, {1, 32}, "VRAM increment");
        state.fieldOneOf(spritePatternBase, {0, 0x1000}, "sprite pattern table");
        state.fieldOneOf(backgroundPatternBase, {0, 0x1000}, "background pattern table");
        state.fieldOneOf(spriteHeight, {8, 16}, "sprite height");
        state.field(nmiEnabled, "NMI enable flag");
        state.field(backgroundLeftHidden, "background left column flag");
        state.field(spritesLeftHidden, "sprite left column flag");
        state.field(backgroundHidden, "background flag");
        state.field(spritesHidden, "sprite flag");
        state.field(scanline, 0, height - 1, "scanline");
        state.field(sprite0Hit, "sprite 0 hit flag");
        state.field(vblank, "vertical blank flag");
        state.field(readBuffer, "read buffer");
        state.field(vramAddress, "VRAM address");
        state.field(previousVramAddress, "previous VRAM address");
        state.field(oamAddress, "sprite memory address");
        state.field(writeToggle, "write toggle");
        state.field(scrollX, "horizontal scroll");
        state.field(scrollY, "vertical scroll");
        state.field(spritesOnLine, 0, 64, "sprite count of the line");
    }

    uint16_t vramAddressLatch = 0;
    bool spriteOverflow = false;
    bool nmiRaised = false;
    Emulator& emulator;
    std::vector<uint8_t> vram;
    std::vector<uint8_t> oam;
    uint16_t nametableBase = 0;
    uint8_t vramIncrement = 1;
    uint16_t spritePatternBase = 0;
    uint16_t backgroundPatternBase = 0;
    uint8_t spriteHeight = 8;
    bool nmiEnabled = false;
    bool backgroundLeftHidden = false;
    bool spritesLeftHidden = false;
    bool backgroundHidden = false;
    bool spritesHidden = false;
    uint16_t scanline = 0;
    bool sprite0Hit = false;
    bool vblank = false;
    uint8_t readBuffer = 0;
    uint16_t vramAddress = 0;
    uint16_t previousVramAddress = 0;
    uint8_t oamAddress = 0;
    bool writeToggle = false;
    uint8_t scrollX = 0;
    uint8_t scrollY = 0;
    // The last finished picture, width x height pixels 0x00RRGGBB in top-down rows:
    // composed as line 239 ends and handed to the host's screen.
    std::vector<uint32_t> frame;
    std::vector<uint16_t> spriteLayer;
    std::vector<uint16_t> backgroundLayer;
    uint32_t spritesOnLine = 0;
    uint16_t colourTable[64] = {};

private:
    void watchAddress();
    // Draws tile columns firstColumn..lastColumn of the nametable at vram index
    // `base`, pixel line y, into one layer line; screen x = 8 x column + k + shift.
    // `latched`: the mapper watches each tile row's fetch (MMC2, MMC4), and may switch
    // the character pages between two tiles.
    template <bool latched>
    void drawBackgroundTiles(uint16_t base, unsigned y, unsigned firstColumn, unsigned lastColumn,
                             unsigned firstPixel, int shift, const uint16_t* colours, uint16_t* out);
    template <bool latched>
    void drawBackgroundLine(unsigned line);
};

}  // namespace parvex
