/*
 * Unit tests that drive the PPU's CPU-facing registers ($2000-$2007, $2003/$2004 and the $4014
 * DMA) on a `PpuMachine` and check the fields they leave behind. Each test builds a fresh machine
 * and asserts that it loaded. It then presets PPU fields directly and calls the register methods,
 * or goes through the emulator's `busRead`/`busWrite`, and compares the resulting state.
 * `writeScroll` and `writeAddress` share `writeToggle` with the status read, so several
 * expectations depend on the exact order of calls. Table cases either loop inside one test or, for
 * $2006, form a parameterised suite named by each case's `name`.
 */
#include <gtest/gtest.h>

#include <optional>

#include "PpuMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// ---- $2002 ----

struct StatusCase {
    // Flags preset before the read; `expected` is the whole byte the bus read returns: overflow
    // gives $20, hit $40, vblank $80.
    bool overflow, hit, vblank;
    // Worked example: all three flags set gives $20 | $40 | $80 = $E0.
    uint8_t expected;
};

// The status read reports the three flags in bits 5-7, then clears vblank and the write toggle but
// keeps the sprite 0 hit and overflow flags.
TEST(PpuStatus, ReportsFlagsInTheTopBitsAndClearsOnlyVblankAndToggle) {
    const StatusCase cases[] = {
        {false, false, false, 0x00}, {true, false, false, 0x20}, {false, true, false, 0x40},
        {false, false, true, 0x80},  {true, true, true, 0xE0},
    };
    for (const StatusCase& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        m.ppu.spriteOverflow = c.overflow;
        m.ppu.sprite0Hit = c.hit;
        m.ppu.vblank = c.vblank;
        // Set so the test can see that the read clears it.
        m.ppu.writeToggle = true;
        // $3FFA decodes to register 2.
        EXPECT_EQ(m.machine.emulator->busRead(0x3FFA), c.expected);
        EXPECT_FALSE(m.ppu.vblank);
        EXPECT_FALSE(m.ppu.writeToggle);
        EXPECT_EQ(m.ppu.sprite0Hit, c.hit);
        EXPECT_EQ(m.ppu.spriteOverflow, c.overflow);
        // A second read through `readStatus` no longer has vblank, which the first read cleared,
        // so only bits 5-6 remain; for the $E0 case this gives $60.
        EXPECT_EQ(m.ppu.readStatus(), c.expected & 0x60);
    }
}

// `writeScroll(7)` takes the first (X) slot and sets the toggle, and the status read resets it. So
// 9 lands in `scrollX` again instead of Y, and the toggle ends set, waiting for a Y write.
TEST(PpuStatus, ReadBetweenScrollWritesMakesTheNextAnXWrite) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.ppu.writeScroll(7);
    m.ppu.readStatus();
    m.ppu.writeScroll(9);
    EXPECT_EQ(m.ppu.scrollX, 9);
    EXPECT_EQ(m.ppu.scrollY, 0);
    EXPECT_TRUE(m.ppu.writeToggle);
}

// ---- $2005 ----

TEST(PpuScroll, VerticalValuesAbove239StoreZero) {
    // `y` is the second $2005 value and `stored` is what `scrollY` must hold afterwards: 240 to
    // 255 store 0, while 0 to 239 store themselves.
    const struct {
        uint8_t y, stored;
    } cases[] = {{0, 0}, {13, 13}, {239, 239}, {240, 0}, {255, 0}};
    for (const auto& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        // The preset values show that the Y write replaces `scrollY` and that neither write
        // touches `nametableBase`.
        m.ppu.scrollY = 99;
        m.ppu.nametableBase = 0x2400;
        // The first write, so it goes to `scrollX`; the next write is the Y value.
        m.ppu.writeScroll(251);
        m.ppu.writeScroll(c.y);
        EXPECT_EQ(m.ppu.scrollX, 251);
        EXPECT_EQ(m.ppu.scrollY, c.stored) << int(c.y);
        EXPECT_FALSE(m.ppu.writeToggle);
        EXPECT_EQ(m.ppu.nametableBase, 0x2400);
    }
}

// After the X write the toggle is set, so `writeAddress(0x12)` acts as the low byte. It sets the
// address to $0012 from a latch whose high byte is still 0. The next address write is a first
// write again and only puts $21 in the latch's high byte, giving $2112, so the final scroll write
// lands in Y.
TEST(PpuScroll, ToggleIsSharedWithAddressRegister) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.ppu.writeScroll(5);        // first write
    m.ppu.writeAddress(0x12);    // taken as a second write: the low byte
    m.ppu.writeAddress(0x21);    // first write again
    m.ppu.writeScroll(0x40);     // second write: Y
    EXPECT_EQ(m.ppu.scrollX, 5);
    EXPECT_EQ(m.ppu.scrollY, 0x40);
    EXPECT_EQ(m.ppu.vramAddress, 0x0012);
    EXPECT_EQ(m.ppu.vramAddressLatch, 0x2112);
}

// ---- $2006 ----

struct AddressCase {
    // Used as the generated test name through the lambda and `PrintTo`.
    const char* name;
    uint16_t before;   // vramAddress before the first write
    // Preset `scanline`, which decides whether the second write may re-aim `scrollY`.
    uint16_t scanline;
    // The first and second $2006 values.
    uint8_t high, low;
    uint16_t address;               // vramAddress afterwards
    // When set, the value `scrollY` must take; otherwise it must stay at its preset 77.
    std::optional<uint8_t> scrollY; // nullopt: left alone
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class PpuAddress : public testing::TestWithParam<AddressCase> {};

// Only the second write moves `vramAddress`. `nametableBase` (preset $2800) must never change, and
// the toggle must end clear.
TEST_P(PpuAddress, SetsTheAddressAndMayReaimTheVerticalScroll) {
    const AddressCase& c = GetParam();
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.ppu.vramAddress = c.before;
    m.ppu.scanline = c.scanline;
    m.ppu.scrollY = 77;
    m.ppu.nametableBase = 0x2800;
    m.ppu.writeAddress(c.high);
    EXPECT_EQ(m.ppu.vramAddress, c.before) << "the first write does not move the address";
    m.ppu.writeAddress(c.low);
    EXPECT_EQ(m.ppu.vramAddress, c.address);
    EXPECT_EQ(m.ppu.scrollY, c.scrollY.value_or(77));
    EXPECT_EQ(m.ppu.nametableBase, 0x2800);
    EXPECT_FALSE(m.ppu.writeToggle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpuAddress,
    testing::Values(AddressCase{"Row8AtLine100", 0, 100, 0x21, 0x00, 0x2100, 220},
                    AddressCase{"EarlierAddressNotZero", 0x2345, 100, 0x21, 0x00, 0x2100, std::nullopt},
                    AddressCase{"RangeEndsAt2400Inclusive", 0, 10, 0x24, 0x00, 0x2400, 246},
                    AddressCase{"PastTheRange", 0, 10, 0x24, 0x01, 0x2401, std::nullopt},
                    AddressCase{"BelowTheRange", 0, 10, 0x1F, 0xFF, 0x1FFF, std::nullopt},
                    AddressCase{"NotDuringVerticalBlank", 0, 240, 0x21, 0x00, 0x2100, std::nullopt},
                    AddressCase{"ColumnIsDiscarded", 0, 0, 0x20, 0x3F, 0x203F, 8},
                    AddressCase{"MayExceed239", 0, 5, 0x20, 0x00, 0x2000, 251},
                    AddressCase{"HighBitsOfFirstWriteDropped", 0x1234, 0, 0xE1, 0x00, 0x2100, std::nullopt},
                    AddressCase{"TopTwoBitsMaskedBeforeTheRangeTest", 0, 3, 0xE0, 0x20, 0x2020, 5}),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

// ---- $2007 ----

TEST(PpuData, NametableReadsAreDelayedByOne) {
    // The first read returns the preset buffer $11 and each read refills it from the current
    // address, so bytes arrive one read late. Each read also advances the address by one: $2105 +
    // 3 = $2108.
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.nametable(0x2105) = 0xAB;
    m.nametable(0x2106) = 0xCD;
    m.ppu.readBuffer = 0x11;
    m.setAddress(0x2105);
    EXPECT_EQ(m.ppu.readData(), 0x11);
    EXPECT_EQ(m.ppu.readData(), 0xAB);
    EXPECT_EQ(m.ppu.readData(), 0xCD);
    EXPECT_EQ(m.ppu.vramAddress, 0x2108);
}

TEST(PpuData, PatternReadsAreDelayedAndComeThroughTheCharacterPages) {
    // `page` is static so the pointer stored in `ppuPages` stays valid for the whole test.
    PpuMachine m(horizontalMirroring, 1);  // character ROM: every byte $80
    ASSERT_TRUE(m.loaded);
    static uint8_t page[1024];
    page[0x3E] = 0x5A;
    // Each page is 1 KiB, so $1C3E is page 7 at offset $3E.
    m.cartridge.ppuPages[7] = page;  // as a mapper would switch it
    m.setAddress(0x1C3E);
    // The fresh buffer is returned first, then the byte at $1C3E, then the zero at $1C3F from the
    // static page.
    EXPECT_EQ(m.ppu.readData(), 0x00);
    EXPECT_EQ(m.ppu.readData(), 0x5A);
    EXPECT_EQ(m.ppu.readData(), 0x00);
    // Page 0 is still the ROM, so after one priming read the next read yields its $80.
    m.setAddress(0x0000);
    m.ppu.readData();
    EXPECT_EQ(m.ppu.readData(), 0x80);
}

// Palette reads return the entry at once and load the buffer with nametable data underneath. The
// $3FFF case expects the byte at $271F, not $27FF, so the buffered address follows the folded
// entry: $2F1F under vertical mirroring.
TEST(PpuData, PaletteReadsAreImmediateAndBufferTheNametableUnderneath) {
    PpuMachine m(verticalMirroring);
    ASSERT_TRUE(m.loaded);
    m.palette(1) = 0x2A;
    m.palette(0x1F) = 0x3C;
    m.nametable(0x2701) = 0x99;  // $2F01 resolves here with vertical mirroring
    m.nametable(0x271F) = 0x77;
    m.setAddress(0x3F01);
    EXPECT_EQ(m.ppu.readData(), 0x2A);
    EXPECT_EQ(m.ppu.readBuffer, 0x99);
    m.setAddress(0x3FFF);  // entry 31
    EXPECT_EQ(m.ppu.readData(), 0x3C);
    EXPECT_EQ(m.ppu.readBuffer, 0x77);
    m.setAddress(0x2000);
    // A non-palette read returns what the palette read left in the buffer, the $77 from the last
    // one.
    EXPECT_EQ(m.ppu.readData(), 0x77);
}

// The written $C7 reads back unchanged, so no upper bits are masked off the entry.
TEST(PpuData, PaletteEntriesKeepTheWholeByte) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.setAddress(0x3F05);
    m.ppu.writeData(0xC7);
    m.setAddress(0x3F05);
    EXPECT_EQ(m.ppu.readData(), 0xC7);
}

struct PaletteMirrorCase {
    uint16_t address;
    // `changed` lists every palette entry that must equal $2D; all others must stay 0.
    std::vector<unsigned> changed;  // palette entries that take the value
};

// The address is folded to 32 entries, so $3F21 is entry 1 and $3FF0 is entry $10. Only entries
// $00/$10 and $08/$18 share storage, while $04/$14 and $0C/$1C stay apart. $7F1F is used as its
// 14-bit form $3F1F, which is entry 31.
TEST(PpuData, PaletteMirrorsAreAtMultiplesOfEightOnly) {
    const PaletteMirrorCase cases[] = {
        {0x3F10, {0x00, 0x10}}, {0x3F00, {0x00, 0x10}}, {0x3F08, {0x08, 0x18}}, {0x3F18, {0x08, 0x18}},
        {0x3F14, {0x14}},       {0x3F04, {0x04}},       {0x3F0C, {0x0C}},       {0x3F1C, {0x1C}},
        {0x3F21, {0x01}},       {0x3FF0, {0x00, 0x10}}, {0x7F1F, {0x1F}},
    };
    for (const PaletteMirrorCase& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        m.ppu.vramAddress = c.address;
        m.ppu.writeData(0x2D);
        for (unsigned entry = 0; entry < 32; ++entry) {
            // Checks all 32 entries, so a write that leaks into an unlisted entry also fails.
            const bool expected = std::find(c.changed.begin(), c.changed.end(), entry) != c.changed.end();
            EXPECT_EQ(m.palette(entry), expected ? 0x2D : 0x00) << std::hex << c.address << " entry " << entry;
        }
    }
}

// The default machine has character RAM, so the write goes straight into `chrData`. The increment
// then carries the address from $1FFF to $2000.
TEST(PpuData, CharacterRamIsWrittenDirectly) {
    PpuMachine m;  // character RAM
    ASSERT_TRUE(m.loaded);
    m.setAddress(0x1FFF);
    m.ppu.writeData(0x42);
    EXPECT_EQ(m.cartridge.chrData[0x1FFF], 0x42);
    EXPECT_EQ(m.ppu.vramAddress, 0x2000);
}

TEST(PpuData, CharacterRamIsWrittenThroughTheSwitchedPages) {
    PpuMachine m;  // character RAM
    ASSERT_TRUE(m.loaded);
    // Points the 1 KiB page at $1800-$1BFF to the data behind `chrRomPages[1]`, so a write at
    // $1805 must land at offset $0405 and leave the unswitched location alone.
    m.cartridge.ppuPages[6] = m.cartridge.chrRomPages[1];  // as a mapper would switch it
    m.setAddress(0x1805);
    m.ppu.writeData(0x42);
    EXPECT_EQ(m.cartridge.chrData[0x0405], 0x42);
    EXPECT_EQ(m.cartridge.chrData[0x1805], 0x00);
}

TEST(PpuData, CharacterRomIgnoresWritesButTheAddressAdvances) {
    // The second constructor argument gives character ROM filled with $80, so the write must leave
    // $80 in place.
    PpuMachine m(horizontalMirroring, 1);
    ASSERT_TRUE(m.loaded);
    // Bit 2 selects a step of 32, so the address still advances from $0010 to $0030.
    m.ppu.writeControl(0x04);
    m.setAddress(0x0010);
    m.ppu.writeData(0x42);
    EXPECT_EQ(m.cartridge.chrData[0x0010], 0x80);
    EXPECT_EQ(m.ppu.vramAddress, 0x0030);
}

// `vramAddress` keeps all 16 bits when incremented, so $3FF0 + 32 = $4010, but an access uses only
// the low 14 bits, so $4010 writes $0010.
TEST(PpuData, IncrementWrapsAt16BitsAndAccessesUseFourteen) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.ppu.writeControl(0x04);
    m.ppu.vramAddress = 0x3FF0;
    m.ppu.writeData(0x01);  // palette entry 16
    EXPECT_EQ(m.ppu.vramAddress, 0x4010);
    m.ppu.writeData(0x66);  // used as $0010
    EXPECT_EQ(m.cartridge.chrData[0x0010], 0x66);
    EXPECT_EQ(m.ppu.vramAddress, 0x4030);

    // $FFF0 + 32 overflows 16 bits to $0010.
    m.ppu.vramAddress = 0xFFF0;
    m.ppu.readData();
    EXPECT_EQ(m.ppu.vramAddress, 0x0010);
    m.ppu.writeControl(0x00);
    // Step 1 from $FFFF wraps to $0000, and the write itself uses $3FFF, palette entry 31.
    m.ppu.vramAddress = 0xFFFF;
    m.ppu.writeData(0x55);  // $3FFF: palette entry 31
    EXPECT_EQ(m.palette(31), 0x55);
    EXPECT_EQ(m.ppu.vramAddress, 0x0000);
}

// ---- mirroring ----

struct MirrorCase {
    // Header flag byte that picks the board's mirroring.
    uint8_t flags6;
    uint16_t address;
    // The `resolveNametable` result, expressed in the $2000-$2FFF range.
    uint16_t index;
};

// Horizontal mirroring folds $2400 onto $2000 and $2C00 onto $2400. Vertical folds $2800 onto
// $2000. Four-screen keeps each table. In every mode $3000-$3EFF act as $2000-$2EFF first, so
// horizontal $3EFF becomes $2EFF and then $26FF.
TEST(PpuNametables, ResolveByMirroringMode) {
    const MirrorCase cases[] = {
        {horizontalMirroring, 0x2000, 0x2000}, {horizontalMirroring, 0x23FF, 0x23FF},
        {horizontalMirroring, 0x2400, 0x2000}, {horizontalMirroring, 0x27FF, 0x23FF},
        {horizontalMirroring, 0x2800, 0x2400}, {horizontalMirroring, 0x2C05, 0x2405},
        {horizontalMirroring, 0x3005, 0x2005}, {horizontalMirroring, 0x3EFF, 0x26FF},
        {verticalMirroring, 0x2000, 0x2000},   {verticalMirroring, 0x2400, 0x2400},
        {verticalMirroring, 0x2800, 0x2000},   {verticalMirroring, 0x2FFF, 0x27FF},
        {verticalMirroring, 0x3C10, 0x2410},   {fourScreen, 0x2400, 0x2400},
        {fourScreen, 0x2800, 0x2800},          {fourScreen, 0x2C00, 0x2C00},
        {fourScreen, 0x3EFF, 0x2EFF},
    };
    for (const MirrorCase& c : cases) {
        PpuMachine m(c.flags6);
        ASSERT_TRUE(m.loaded);
        EXPECT_EQ(m.ppu.resolveNametable(c.address), c.index)
            << "flags6 " << int(c.flags6) << " address " << std::hex << c.address;
    }
}

// One-screen boards (chosen by their mapper at run time) show one table everywhere.
TEST(PpuNametables, OneScreenLowAndHighResolveToOneTable) {
    // Low resolves every table to $2000-$23FF and high to $2400-$27FF; for example $3EFF becomes
    // $2EFF and then $22FF.
    const struct {
        int32_t mirroring;
        uint16_t address, index;
    } cases[] = {
        {Cartridge::oneScreenLow, 0x2000, 0x2000},  {Cartridge::oneScreenLow, 0x2405, 0x2005},
        {Cartridge::oneScreenLow, 0x2BFF, 0x23FF},  {Cartridge::oneScreenLow, 0x2C10, 0x2010},
        {Cartridge::oneScreenLow, 0x3EFF, 0x22FF},  {Cartridge::oneScreenHigh, 0x2000, 0x2400},
        {Cartridge::oneScreenHigh, 0x2405, 0x2405}, {Cartridge::oneScreenHigh, 0x2BFF, 0x27FF},
        {Cartridge::oneScreenHigh, 0x2C10, 0x2410}, {Cartridge::oneScreenHigh, 0x33C0, 0x27C0},
    };
    for (const auto& c : cases) {
        // Built with vertical mirroring, then overridden at run time through `setMirroring`.
        PpuMachine m(verticalMirroring);
        ASSERT_TRUE(m.loaded);
        m.cartridge.setMirroring(c.mirroring);
        EXPECT_EQ(m.ppu.resolveNametable(c.address), c.index)
            << "mirroring " << c.mirroring << " address " << std::hex << c.address;
    }
}

// A four-screen board keeps $2C00 even after a one-screen mode is set.
TEST(PpuNametables, FourScreenIgnoresTheMappersMirroring) {
    PpuMachine m(fourScreen);
    ASSERT_TRUE(m.loaded);
    m.cartridge.setMirroring(Cartridge::oneScreenHigh);
    EXPECT_EQ(m.ppu.resolveNametable(0x2C00), 0x2C00);
}

TEST(PpuNametables, WritesAreSeenThroughTheirMirrors) {
    const struct {
        uint8_t flags6;
        uint16_t written, read;
    } cases[] = {
        {horizontalMirroring, 0x2400, 0x2000},
        {verticalMirroring, 0x2800, 0x2000},
        {horizontalMirroring, 0x3005, 0x2005},
        {verticalMirroring, 0x2C33, 0x2433},
    };
    // Written at one address and read back through its mirror to show the two share storage.
    for (const auto& c : cases) {
        PpuMachine m(c.flags6);
        ASSERT_TRUE(m.loaded);
        m.setAddress(c.written);
        m.ppu.writeData(0xE4);
        m.setAddress(c.read);
        // Discarded priming read, because $2007 reads arrive one read late.
        m.ppu.readData();
        EXPECT_EQ(m.ppu.readData(), 0xE4) << std::hex << c.written << " at " << c.read;
    }
}

// ---- $2000 and $2001 ----

struct ControlCase {
    uint8_t mask;
    // Expected base after `writeControl(0x03)`, starting from the $2400 set earlier.
    uint16_t nametableBase;  // after $2000 = $03 from $2400
};

// The cases show the nametable bits applied only when mask bits 1 and 3 are both set (background
// and its left column shown). Bit 4 (sprites) does not matter.
TEST(PpuControl, NametableBitsAreIgnoredWhileTheBackgroundOrItsLeftColumnIsHidden) {
    const ControlCase cases[] = {
        {0x18, 0x2400},  // left column hidden
        {0x1E, 0x2C00},  // everything shown
        {0x0A, 0x2C00},  // sprites hidden do not matter
        {0x16, 0x2400},  // background hidden
        {0x00, 0x2400},
    };
    for (const ControlCase& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        // On a fresh machine this write takes effect, as the `ASSERT_EQ` requires, so every case
        // starts from $2400.
        m.ppu.writeControl(0x01);
        ASSERT_EQ(m.ppu.nametableBase, 0x2400);
        m.ppu.writeMask(c.mask);
        // $3F sets nametable 3, step 32 (bit 2), both pattern tables at $1000 (bits 3 and 4) and
        // 8x16 sprites (bit 5).
        m.ppu.writeControl(0x3F);
        EXPECT_EQ(m.ppu.nametableBase, c.nametableBase) << "mask " << std::hex << int(c.mask);
        // The other fields follow the write regardless.
        EXPECT_EQ(m.ppu.vramIncrement, 32);
        EXPECT_EQ(m.ppu.spritePatternBase, 0x1000);
        EXPECT_EQ(m.ppu.backgroundPatternBase, 0x1000);
        EXPECT_EQ(m.ppu.spriteHeight, 16);
    }
}

// A fresh machine reports `nametableBase` 0, not $2000. Writing $02 after $3F must reset every
// field the $3F set, so each write replaces the fields rather than adding bits.
TEST(PpuControl, DecodesEveryField) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.ppu.nametableBase, 0);
    m.ppu.writeControl(0x3F);
    m.ppu.writeControl(0x02);
    EXPECT_EQ(m.ppu.nametableBase, 0x2800);
    EXPECT_EQ(m.ppu.vramIncrement, 1);
    EXPECT_EQ(m.ppu.spritePatternBase, 0);
    EXPECT_EQ(m.ppu.backgroundPatternBase, 0);
    EXPECT_EQ(m.ppu.spriteHeight, 8);
    EXPECT_FALSE(m.ppu.nmiEnabled);
}

// With `nmiRaised` preset, only a write that sets bit 7 while `nmiEnabled` was false clears it.
// Every other combination leaves it raised.
TEST(PpuControl, EnablingTheInterruptClearsNmiRaisedOnlyOnTheRisingEdge) {
    const struct {
        bool enabledBefore;
        uint8_t value;
        bool enabled, raised;
    } cases[] = {
        {false, 0x80, true, false},
        {true, 0x80, true, true},
        {true, 0x00, false, true},
        {false, 0x00, false, true},
    };
    for (const auto& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        m.ppu.nmiEnabled = c.enabledBefore;
        m.ppu.nmiRaised = true;
        m.ppu.writeControl(c.value);
        EXPECT_EQ(m.ppu.nmiEnabled, c.enabled);
        EXPECT_EQ(m.ppu.nmiRaised, c.raised);
    }
}

// A $2000 write keeps the pending scroll toggle and X. The latch stays 0, so the nametable bits
// are not copied into it.
TEST(PpuControl, LeavesScrollAndAddressState) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.ppu.writeScroll(3);
    m.ppu.writeControl(0x03);
    EXPECT_TRUE(m.ppu.writeToggle);
    EXPECT_EQ(m.ppu.scrollX, 3);
    EXPECT_EQ(m.ppu.vramAddressLatch, 0);
}

// A clear bit means hidden: bit 1 is the background's left column, bit 2 the sprites' left column,
// bit 3 the background and bit 4 the sprites. $E1 sets none of these four bits, so all four flags
// are true.
TEST(PpuMask, DecodesTheHiddenFlags) {
    const struct {
        uint8_t value;
        bool backgroundLeft, spritesLeft, background, sprites;
    } cases[] = {
        {0x00, true, true, true, true},     {0x1E, false, false, false, false},
        {0x02, false, true, true, true},    {0x04, true, false, true, true},
        {0x08, true, true, false, true},    {0x10, true, true, true, false},
        {0xE1, true, true, true, true},
    };
    for (const auto& c : cases) {
        PpuMachine m;
        ASSERT_TRUE(m.loaded);
        m.ppu.writeMask(c.value);
        EXPECT_EQ(m.ppu.backgroundLeftHidden, c.backgroundLeft) << int(c.value);
        EXPECT_EQ(m.ppu.spritesLeftHidden, c.spritesLeft) << int(c.value);
        EXPECT_EQ(m.ppu.backgroundHidden, c.background) << int(c.value);
        EXPECT_EQ(m.ppu.spritesHidden, c.sprites) << int(c.value);
    }
}

// ---- OAM ----

TEST(PpuOam, DataWritesAdvanceAndWrapReadsDoNot) {
    // The $2004 writes store at `oamAddress` and advance it with 8-bit wrap ($FF → $00 → $01). The
    // $2004 reads return the byte at the address without moving it.
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    Emulator& bus = *m.machine.emulator;
    bus.busWrite(0x2003, 0xFF);
    bus.busWrite(0x2004, 0x12);
    bus.busWrite(0x2004, 0x34);
    EXPECT_EQ(m.ppu.oam[0xFF], 0x12);
    EXPECT_EQ(m.ppu.oam[0x00], 0x34);
    EXPECT_EQ(m.ppu.oamAddress, 0x01);
    bus.busWrite(0x2003, 0x00);
    EXPECT_EQ(bus.busRead(0x2004), 0x34);
    EXPECT_EQ(bus.busRead(0x2004), 0x34);
    EXPECT_EQ(m.ppu.oamAddress, 0x00);
}

// Fills CPU page $0300 with a value that differs for each index, then writes page number 3 to
// $4014. The copy starts at `oamAddress` 4 and wraps, so source byte 252 lands in entry (4 + 252)
// & $FF = 0. `oamAddress` ends where it began, and the CPU is stalled 514 cycles.
TEST(PpuOam, DmaStartsAtTheOamAddressAndWraps) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    Emulator& bus = *m.machine.emulator;
    for (unsigned i = 0; i < 256; ++i) bus.busWrite(uint16_t(0x0300 + i), uint8_t(i ^ 0xA5));
    m.ppu.oamAddress = 4;
    bus.busWrite(0x4014, 0x03);
    EXPECT_EQ(m.ppu.oamAddress, 4);
    for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(m.ppu.oam[(4 + i) & 0xFF], uint8_t(i ^ 0xA5)) << i;
    EXPECT_EQ(m.ppu.oam[0], 252 ^ 0xA5);
    EXPECT_EQ(bus.stallCycles, 514u);
}

// Copying page $20 reads $2000-$20FF through the bus, which repeats the eight registers 32 times.
// By the expected count, five registers in each copy print the unserved-read message.
TEST(PpuOam, DmaFromTheRegisterPageHasTheReadsEffects) {
    PpuMachine m;
    ASSERT_TRUE(m.loaded);
    m.nametable(0x2000) = 0x61;
    m.setAddress(0x2000);
    m.ppu.vblank = true;
    m.ppu.sprite0Hit = true;
    testing::internal::CaptureStdout();
    m.ppu.oamDma(0x20);
    const std::string printed = testing::internal::GetCapturedStdout();
    // 32 copies of the eight registers: five unserved reads each.
    std::size_t messages = 0;
    // The first match must be the full message; after it, each later "READ MEMORY" text is
    // counted.
    for (std::size_t at = printed.find("READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n"); at != std::string::npos;
         at = printed.find("READ MEMORY", at + 1))
        ++messages;
    EXPECT_EQ(messages, 32u * 5u);
    EXPECT_FALSE(m.ppu.vblank);
    // Each of the 32 $2007 reads advanced the address by one.
    EXPECT_EQ(m.ppu.vramAddress, 0x2000 + 32);
    EXPECT_EQ(m.ppu.oam[2], 0xC0);  // the first $2002 read saw vblank and the hit
    // The ninth $2002 read (offset 10) comes after the first one cleared vblank, so only the hit
    // bit $40 remains.
    EXPECT_EQ(m.ppu.oam[10], 0x40);
    EXPECT_EQ(m.ppu.oam[15], 0x61);  // second $2007 read: the delayed byte
}

}  // namespace
