// The picture unit's memories, registers, latches and flags. Fields that select
// memory are held to the values the register writes can give them, so no loaded
// state can aim a renderer outside video memory.
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "ppu/PPU.h"

namespace parvex {

// Fields go out in exactly the order loadState reads them back, so adding, removing or moving one
// here needs the same change in loadState.
void PPU::saveState(StateWriter& out) const {
    out.field(vramAddressLatch);
    out.field(spriteOverflow);
    out.field(nmiRaised);
    out.block(vram);
    out.block(oam);
    out.field(nametableBase);
    out.field(vramIncrement);
    out.field(spritePatternBase);
    out.field(backgroundPatternBase);
    out.field(spriteHeight);
    out.field(nmiEnabled);
    out.field(backgroundLeftHidden);
    out.field(spritesLeftHidden);
    out.field(backgroundHidden);
    out.field(spritesHidden);
    out.field(scanline);
    out.field(sprite0Hit);
    out.field(vblank);
    out.field(readBuffer);
    out.field(vramAddress);
    out.field(previousVramAddress);
    out.field(oamAddress);
    out.field(writeToggle);
    out.field(scrollX);
    out.field(scrollY);
    out.field(spritesOnLine);
}

// Each value is read in saveState's order; the string names the field being read.
void PPU::loadState(StateReader& in) {
    in.field(vramAddressLatch, "VRAM address latch");
    in.field(spriteOverflow, "sprite overflow flag");
    in.field(nmiRaised, "NMI raised flag");
    in.block(vram, "video memory block");
    in.block(oam, "sprite memory block");
    // 0 until the first $2000 write that takes effect.
    in.fieldOneOf(nametableBase, {0, 0x2000, 0x2400, 0x2800, 0x2C00}, "nametable base");
    in.fieldOneOf(vramIncrement, {1, 32}, "VRAM increment");
    in.fieldOneOf(spritePatternBase, {0, 0x1000}, "sprite pattern table");
    in.fieldOneOf(backgroundPatternBase, {0, 0x1000}, "background pattern table");
    in.fieldOneOf(spriteHeight, {8, 16}, "sprite height");
    // Flags and the plain registers below are taken with no range check, since every value of
    // their type is one the register writes can produce.
    in.field(nmiEnabled, "NMI enable flag");
    in.field(backgroundLeftHidden, "background left column flag");
    in.field(spritesLeftHidden, "sprite left column flag");
    in.field(backgroundHidden, "background flag");
    in.field(spritesHidden, "sprite flag");
    // Only a visible line, 0 to height - 1, is accepted.
    in.field(scanline, 0, height - 1, "scanline");
    in.field(sprite0Hit, "sprite 0 hit flag");
    in.field(vblank, "vertical blank flag");
    in.field(readBuffer, "read buffer");
    in.field(vramAddress, "VRAM address");
    in.field(previousVramAddress, "previous VRAM address");
    in.field(oamAddress, "sprite memory address");
    in.field(writeToggle, "write toggle");
    in.field(scrollX, "horizontal scroll");
    in.field(scrollY, "vertical scroll");
    // At most 64, one per sprite in sprite memory: renderSpriteLine counts every covering sprite
    // of the wanted priority, with no limit of eight.
    in.field(spritesOnLine, 0, 64, "sprite count of the line");
}

}  // namespace parvex
