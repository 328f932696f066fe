// The processor's address decoding.
#include <gtest/gtest.h>

#include <string>

#include "TestMachine.h"
#include "input/Joypad.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Exact text, including the trailing newline, that each unmapped read is expected to print once.
constexpr const char* unmappedMessage = "READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n";

class MemoryMap : public testing::Test {
protected:
    void SetUp() override {
        layout.flags6 = 0x02;  // with battery RAM
        auto image = makeImage(layout);
        // These bytes end up at $FFFC and $FFFD, so a read of the word at $FFFC gives 0x4321 in
        // WordReads.
        image[prgOffset(layout, 1, 0x3FFC)] = 0x21;
        image[prgOffset(layout, 1, 0x3FFD)] = 0x43;
        ASSERT_TRUE(m.load(image));
    }
    Emulator& e() { return *m.emulator; }
    // Two 16 KB program banks and one character bank. SetUp adds the battery flag before building
    // the image.
    ImageLayout layout{2, 1};
    TestMachine m;
};

// The 2 KB of internal RAM repeats at $0800, $1000 and $1800, so $1FFF reaches $07FF.
TEST_F(MemoryMap, InternalRamRepeatsFourTimes) {
    e().busWrite(0x0000, 0x12);
    for (uint16_t mirror : {0x0800, 0x1000, 0x1800}) EXPECT_EQ(e().busRead(mirror), 0x12);
    e().busWrite(0x1FFF, 0x34);
    EXPECT_EQ(e().busRead(0x07FF), 0x34);
}

// The addresses include picture and audio registers with no read side, $3FF8 (a repeat of $2000),
// and $4018 to $401F.
TEST_F(MemoryMap, ReadsThatReachNoRegisterPrintTheMessageOnce) {
    const uint16_t addresses[] = {0x2000, 0x2001, 0x2003, 0x2005, 0x2006, 0x3FF8, 0x4000, 0x4014, 0x4018, 0x401F};
    for (uint16_t address : addresses) {
        testing::internal::CaptureStdout();
        const uint8_t value = e().busRead(address);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), unmappedMessage) << std::hex << address;
        EXPECT_EQ(value, 0);
    }
}

// Writes here are dropped, and reads give 0 without printing the message.
TEST_F(MemoryMap, CartridgeSpaceBelowProgramMemoryIsSilentZero) {
    for (uint16_t address : {0x4020, 0x5000, 0x5FFF}) {
        e().busWrite(address, 0x77);
        testing::internal::CaptureStdout();
        EXPECT_EQ(e().busRead(address), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST_F(MemoryMap, BatteryBitGivesCartridgeRamAtSixToEight) {
    for (uint16_t address : {0x6000, 0x6ABC, 0x7FFF}) {
        e().busWrite(address, uint8_t(address >> 4));
        testing::internal::CaptureStdout();
        EXPECT_EQ(e().busRead(address), uint8_t(address >> 4));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    // $6ABC - $6000 = 0x0ABC. The value 0x6ABC >> 4 = 0x6AB is truncated to 0xAB.
    EXPECT_EQ(m.cartridge.batteryRam()[0x0ABC], 0xAB);
}

// None of these flags sets the battery bit 0x02. 0x01 sets only the mirroring bit, and 0x20
// selects mapper 2.
TEST(MemoryMapWithoutBattery, SixToEightIsSilentZeroForMappers0And2) {
    for (uint8_t flags6 : {0x00, 0x01, 0x20}) {
        TestMachine m;
        ASSERT_TRUE(m.load(makeImage({2, 1, flags6})));
        for (uint16_t address : {0x6000, 0x7FFF}) {
            m.emulator->busWrite(address, 0x77);
            EXPECT_EQ(m.emulator->busRead(address), 0);
        }
        EXPECT_TRUE(m.cartridge.prgRam.empty());
        EXPECT_EQ(m.cartridge.prgRamChanges, 0u);
    }
}

TEST_F(MemoryMap, PictureRegistersRepeatEveryEightBytes) {
    e().ppu->vblank = true;
    // $3FFA & 7 = 2, so this read reaches $2002.
    EXPECT_EQ(e().busRead(0x3FFA) & 0x80, 0x80) << "$3FFA is $2002";
    EXPECT_FALSE(e().ppu->vblank) << "and has its side effect";
}

TEST_F(MemoryMap, SpriteDmaStallsTheProcessor) {
    e().stallCycles = 3;
    e().busWrite(0x4014, 0x02);
    // The write adds 514 cycles to the 3 already pending.
    EXPECT_EQ(e().stallCycles, 517u);
}

TEST_F(MemoryMap, EachControllerPortLatchesOnlyFromItsOwnRegister) {
    e().setButtons(0x01, 0x01);  // A on both
    e().busWrite(0x4017, 1);
    e().busWrite(0x4017, 0);
    // Bit 0 carries the A button. Both reads also show 0x40.
    EXPECT_EQ(e().busRead(0x4017), 0x41);
    EXPECT_EQ(e().busRead(0x4016), 0x40) << "port 1 never latched";
    EXPECT_EQ(e().busRead(0x4015), 0) << "the $4017 write did not reach the audio unit";
}

TEST_F(MemoryMap, StatusRegisterReadsBackTheLastWrite) {
    e().busWrite(0x4015, 0xFF);
    EXPECT_EQ(e().busRead(0x4015), 0xFF);
    e().busWrite(0x4015, 0x1F);
    EXPECT_EQ(e().busRead(0x4015), 0x1F);
}

TEST_F(MemoryMap, WordReads) {
    e().busWrite(0x07FF, 0xCD);
    e().busWrite(0x0000, 0xAB);
    // prgRam is filled directly so the words at $6000 and $7FFF have known bytes.
    m.cartridge.prgRam[0] = 0x11;
    m.cartridge.prgRam[1] = 0x22;
    m.cartridge.prgRam[0x1FFF] = 0x33;
    struct {
        uint16_t address;
        uint16_t word;
    } cases[] = {
        {0xFFFC, 0x4321},  // the vector as busRead sees it
        {0x1FFF, 0xABCD},  // the high byte wraps inside internal RAM
        {0x6000, 0x2211},
        {0x7FFF, 0x0033},  // nothing past the end of battery RAM
        {0x2000, 0x0000},  // no source
        {0x5FFE, 0x0000},
        {0xFFFF, 0xAB01},  // high byte from $0000
    };
    // The low byte at $FFFF is 0x01 because makeImage fills each bank with its own number and bank
    // 1 is last.
    for (const auto& c : cases) EXPECT_EQ(e().readWord(c.address), c.word) << std::hex << c.address;
}

// The default layout has no battery flag.
TEST(MemoryMapWithoutBattery, WordReadsOfBatteryRangeGiveZero) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({2, 1})));
    EXPECT_EQ(m.emulator->readWord(0x6000), 0);
    EXPECT_EQ(m.emulator->readWord(0x7FFE), 0);
}

}  // namespace
