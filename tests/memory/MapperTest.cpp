// Bank switching through the mappers.
#include <gtest/gtest.h>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// The bank number every byte of a makeImage bank holds.
uint8_t bankAt(TestMachine& m, uint16_t address) { return m.emulator->busRead(address); }

// One row: the 16 KB bank count, the write, and the bank expected at $8000 to $BFFF after it.
struct BankCase {
    uint8_t prgBanks;
    uint16_t writeAddress;
    uint8_t value;
    uint8_t lowerBank;
};

TEST(Mapper2, SwitchesTheLowerHalfAndWrapsAtTheImageSize) {
    // The expected bank equals the value modulo the bank count. For example, 3 banks with 5 gives
    // 2, 6 banks with 200 gives 2, and 64 banks with 0xFF gives 63.
    const BankCase cases[] = {
        {8, 0x8000, 3, 3},   {8, 0xFFFF, 9, 1},  {16, 0xC123, 0x13, 3}, {2, 0x8000, 1, 1},
        {3, 0x8000, 5, 2},   {6, 0xA000, 200, 2}, {1, 0x8000, 7, 0},     {64, 0x8000, 0xFF, 63},
        {5, 0x9000, 4, 4},
    };
    for (const BankCase& c : cases) {
        TestMachine m;
        // flags6 0x20 places 2 in the mapper's low nibble.
        ASSERT_TRUE(m.load(makeImage({c.prgBanks, 1, 0x20})));
        EXPECT_EQ(bankAt(m, 0x8000), 0) << "power-on lower half";
        EXPECT_EQ(bankAt(m, 0xC000), c.prgBanks - 1) << "last bank fixed";
        m.emulator->busWrite(c.writeAddress, c.value);
        EXPECT_EQ(bankAt(m, 0x8000), c.lowerBank) << int(c.prgBanks) << " banks, value " << int(c.value);
        EXPECT_EQ(bankAt(m, 0xBFFF), c.lowerBank);
        EXPECT_EQ(bankAt(m, 0xC000), c.prgBanks - 1);
        EXPECT_EQ(bankAt(m, 0xFFFF), c.prgBanks - 1);
    }
}

TEST(Mapper2, SelectedBankSurvivesSoftReset) {
    ImageLayout layout{8, 1, 0x20};
    auto image = makeImage(layout);
    // Offset 0x3FFC of the last bank is $FFFC, so the reset vector points to $C000.
    image[prgOffset(layout, 7, 0x3FFC)] = 0x00;
    image[prgOffset(layout, 7, 0x3FFD)] = 0xC0;
    TestMachine m;
    ASSERT_TRUE(m.load(image));
    m.powerOn();
    m.emulator->busWrite(0x8000, 3);
    // Keeps whatever reset prints out of the test's output.
    testing::internal::CaptureStdout();
    m.emulator->reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bankAt(m, 0x8000), 3);
    // The vector still comes from the fixed last bank, whichever lower bank was selected.
    EXPECT_EQ(m.emulator->readWord(0xFFFC), 0xC000);
}

// flags6 0x00 gives mapper 0 and 0x10 gives mapper 1. For mapper 1, the three writes never
// complete a five-write load.
TEST(Mapper0And1, WritesChangeNothing) {
    for (uint8_t flags6 : {0x00, 0x10}) {
        TestMachine m;
        ASSERT_TRUE(m.load(makeImage({2, 1, flags6})));
        for (uint16_t address : {0x8000, 0xC000, 0xFFFF}) m.emulator->busWrite(address, 1);
        EXPECT_EQ(bankAt(m, 0x8000), 0);
        EXPECT_EQ(bankAt(m, 0xC000), 1);
    }
}

// The test compares page pointers rather than contents, so each of the eight pages must be the
// same 1 KB slot of character memory.
TEST(Mappers, CharacterPagesAlwaysShowTheFirstEightKilobytes) {
    for (uint8_t flags6 : {0x00, 0x10, 0x20}) {
        TestMachine m;
        ASSERT_TRUE(m.load(makeImage({4, 4, flags6})));
        for (int value = 0; value < 8; ++value) m.emulator->busWrite(0x8000, uint8_t(value));
        for (int k = 0; k < 8; ++k) EXPECT_EQ(m.cartridge.ppuPages[k], m.cartridge.chrRomPages[k]);
    }
}

}  // namespace
