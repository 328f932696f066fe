// Cartridge RAM at $6000-$7FFF and the header fields that size it: iNES 1 images as
// they always were read, NES 2.0 images with their mapper's high bits, submapper and
// RAM sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Checks how a header sizes PRG RAM, battery RAM and CHR, and how the MMC1 and MMC3 registers gate
// RAM at $6000-$7FFF. Each HeaderCase overwrites header bytes 6-11 of a two-bank image and loads
// it with loadImageData. It checks the Reason kind and mapper number, and the sizes only when the
// load succeeds. RamMachine loads an image with a given flags 6 and adds bus read and write
// helpers, plus mmc1, which shifts a value in one bit per write. The other tests cover the change
// counter, the two mappers' enable and protect bits, and which 8 KB RAM bank CHR bank 0 selects.
struct HeaderCase {
    const char* name;
    uint8_t chrBanks;
    uint8_t bytes[6];  // header bytes 6-11
    Reason::Kind result;
    uint32_t mapper;
    uint32_t submapper;
    std::size_t prgRam;
    std::size_t battery;
    uint32_t chrBankPages;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class Header : public testing::TestWithParam<HeaderCase> {};

TEST_P(Header, SizesTheCartridge) {
    const HeaderCase& c = GetParam();
    // A chrBanks of 0 gives an image without CHR ROM, so the CHR size then comes from the header
    // alone (nes2ChrRam32k expects 32 pages).
    std::vector<uint8_t> image = makeImage({2, c.chrBanks});
    // This runs after makeImage, so the case's bytes replace whatever flags the layout wrote.
    for (int i = 0; i < 6; ++i) image[6 + i] = c.bytes[i];
    TestMachine m;
    testing::internal::CaptureStdout();
    const Reason::Kind result = m.cartridge.loadImageData(image.data(), image.size()).kind;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, c.result);
    // The mapper number is checked even on a refusal. unsupported cases expect the full decoded
    // number, and refused cases expect 0.
    EXPECT_EQ(m.cartridge.mapperNumber, c.mapper);
    // Submapper and sizes are only meaningful after a successful load.
    if (result != Reason::Kind::None) return;
    EXPECT_EQ(m.cartridge.submapper, c.submapper);
    EXPECT_EQ(m.cartridge.prgRam.size(), c.prgRam);
    EXPECT_EQ(m.cartridge.batteryRam().size(), c.battery);
    EXPECT_EQ(m.cartridge.chrBankPages, c.chrBankPages);
}

constexpr Reason::Kind loaded = Reason::Kind::None;
constexpr Reason::Kind refused = Reason::Kind::NotAnImage;
constexpr Reason::Kind unsupported = Reason::Kind::UnsupportedMapper;

// CHR pages are 1 KB, so one 8 KB bank gives 8 pages and two give 16. In nes2MapperBits8To11, byte
// 8 = 0x01 adds 256 to the 3 from byte 6 = 0x30, giving 259.
INSTANTIATE_TEST_SUITE_P(
    Cartridge, Header,
    testing::Values(
        HeaderCase{"mapper0", 1, {0x00, 0x00, 0, 0, 0, 0}, loaded, 0, 0, 0, 0, 8},
        HeaderCase{"mapper0Battery", 1, {0x02, 0x00, 0, 0, 0, 0}, loaded, 0, 0, 8192, 8192, 8},
        HeaderCase{"mapper2Battery", 0, {0x22, 0x00, 0, 0, 0, 0}, loaded, 2, 0, 8192, 8192, 8},
        HeaderCase{"mmc1HasRam", 0, {0x10, 0x00, 0, 0, 0, 0}, loaded, 1, 0, 8192, 0, 8},
        HeaderCase{"mmc3BatteryRam", 2, {0x42, 0x00, 0, 0, 0, 0}, loaded, 4, 0, 8192, 8192, 16},
        HeaderCase{"cnromHasNone", 2, {0x30, 0x00, 0, 0, 0, 0}, loaded, 3, 0, 0, 0, 16},
        HeaderCase{"nina001HasRam", 2, {0x20, 0x20, 0, 0, 0, 0}, loaded, 34, 0, 8192, 0, 16},
        HeaderCase{"ines1IgnoresBytes9To15", 1, {0x10, 0x00, 0, 0xFF, 0xFF, 0xFF}, loaded, 1, 0, 8192, 0, 8},
        HeaderCase{"ines1DByte", 1, {0x40, 0x44, 0, 0, 0, 0}, loaded, 4, 0, 8192, 0, 8},
        HeaderCase{"nes2Volatile8k", 1, {0x00, 0x08, 0, 0, 0x07, 0}, loaded, 0, 0, 8192, 0, 8},
        HeaderCase{"nes2Battery32k", 1, {0x12, 0x08, 0, 0, 0x90, 0}, loaded, 1, 0, 32768, 32768, 8},
        HeaderCase{"nes2BothRamsRoundedUp", 1, {0x12, 0x08, 0, 0, 0x57, 0}, loaded, 1, 0, 16384, 16384, 8},
        HeaderCase{"nes2SaysNoRam", 1, {0x40, 0x08, 0, 0, 0, 0}, loaded, 4, 0, 0, 0, 8},
        HeaderCase{"nes2BatteryBitWithoutSize", 1, {0x42, 0x08, 0, 0, 0, 0}, loaded, 4, 0, 8192, 8192, 8},
        HeaderCase{"nes2Submapper", 1, {0x40, 0x08, 0x40, 0, 0, 0}, loaded, 4, 4, 0, 0, 8},
        HeaderCase{"nes2ChrRam32k", 0, {0x10, 0x08, 0, 0, 0, 0x09}, loaded, 1, 0, 0, 0, 32},
        HeaderCase{"nes2ChrRamBelow8kIsEight", 0, {0x10, 0x08, 0, 0, 0, 0x01}, loaded, 1, 0, 0, 0, 8},
        HeaderCase{"nes2MapperBits8To11", 1, {0x30, 0x08, 0x01, 0, 0, 0}, unsupported, 259, 0, 0, 0, 0},
        HeaderCase{"nes2RomSizeHighBits", 1, {0x00, 0x08, 0, 0x01, 0, 0}, refused, 0, 0, 0, 0, 0},
        HeaderCase{"nes2ReservedRamShift", 1, {0x00, 0x08, 0, 0, 0x0F, 0}, refused, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// A cartridge with the given flags 6 (mapper bits included), loaded.
struct RamMachine : TestMachine {
    // Two PRG banks. flags6 is the third ImageLayout field, so its high nibble chooses the mapper.
    explicit RamMachine(uint8_t flags6, uint8_t chrBanks = 1) { EXPECT_TRUE(load(makeImage({2, chrBanks, flags6}))); }
    uint8_t read(uint16_t address) { return emulator->busRead(address); }
    void write(uint16_t address, uint8_t value) { emulator->busWrite(address, value); }
    // Five single-bit writes, low bit first, all to the same address; mmc1(0xE000, 0x10) sends
    // 0,0,0,0,1.
    void mmc1(uint16_t address, uint8_t value) {
        for (int bit = 0; bit < 5; ++bit) write(address, uint8_t((value >> bit) & 1));
    }
};

TEST(CartridgeRam, CountsTheWritesThatChangeIt) {
    RamMachine m(0x02);
    EXPECT_EQ(m.cartridge.prgRamChanges, 0u);
    // Only writes that change a byte are counted. RAM starts at 0, so writing 0 here leaves the
    // count at 0.
    m.write(0x6000, 0x00);  // already 0
    EXPECT_EQ(m.cartridge.prgRamChanges, 0u);
    m.write(0x6000, 0x12);
    m.write(0x7FFF, 0x34);
    // Writing the same 0x34 again changes nothing, so the total stays 2.
    m.write(0x7FFF, 0x34);
    EXPECT_EQ(m.cartridge.prgRamChanges, 2u);
    // The high byte is 0 because $6001 was never written.
    EXPECT_EQ(m.emulator->readWord(0x6000), 0x0012);
    // $7FFF is the last byte of the 8 KB battery RAM, offset 0x1FFF.
    EXPECT_EQ(m.cartridge.batteryRam()[0x1FFF], 0x34);
}

TEST(CartridgeRam, Mmc1EnableBit) {
    RamMachine m(0x10);
    m.write(0x6000, 0x42);
    EXPECT_EQ(m.read(0x6000), 0x42);
    // Setting bit 4 of the $E000 register disables the RAM: reads give 0 and writes are dropped.
    m.mmc1(0xE000, 0x10);
    EXPECT_EQ(m.read(0x6000), 0) << "disabled: nothing answers";
    EXPECT_EQ(m.emulator->readWord(0x6000), 0);
    m.write(0x6000, 0x99);
    m.mmc1(0xE000, 0x00);
    // Clearing the bit brings back the 0x42 written before, so disabling did not clear the RAM.
    EXPECT_EQ(m.read(0x6000), 0x42) << "the write while disabled was lost";
}

TEST(CartridgeRam, Mmc3EnableAndProtectBits) {
    RamMachine m(0x40);
    m.write(0x6000, 0x42);
    EXPECT_EQ(m.read(0x6000), 0x42) << "enabled and writable from power-on";
    // As the three steps show, bit 7 of $A001 enables the RAM and bit 6 protects it from writes.
    // 0xC0 leaves it readable but read-only.
    m.write(0xA001, 0xC0);
    m.write(0x6000, 0x99);
    EXPECT_EQ(m.read(0x6000), 0x42) << "write-protected";
    // With bit 7 clear the RAM is off even though bit 6 is set.
    m.write(0xA001, 0x40);
    EXPECT_EQ(m.read(0x6000), 0) << "disabled";
    m.write(0xA001, 0x80);
    m.write(0x6000, 0x77);
    EXPECT_EQ(m.read(0x6000), 0x77);
}

TEST(CartridgeRam, SoromAndSxromBanksFromChrBank0) {
    // NES 2.0: MMC1, 32 KB of battery RAM.
    std::vector<uint8_t> image = makeImage({2, 0, 0x12, 0x08});
    image[10] = 0x90;
    TestMachine m;
    ASSERT_TRUE(m.load(image));
    const auto mmc1 = [&](uint16_t address, uint8_t value) {
        for (int bit = 0; bit < 5; ++bit) m.emulator->busWrite(address, uint8_t((value >> bit) & 1));
    };
    for (uint8_t bank = 0; bank < 4; ++bank) {
        // The bank number goes in bits 2-3 of CHR bank 0. For bank 3 the value is 0x0C, and the
        // following write of 0x13 to $6000 lands at prgRam[0x6000].
        mmc1(0xA000, uint8_t(bank << 2));
        m.emulator->busWrite(0x6000, uint8_t(0x10 + bank));
    }
    // Each 8 KB bank keeps its own byte, so the four writes did not land on one another.
    for (uint8_t bank = 0; bank < 4; ++bank) EXPECT_EQ(m.cartridge.prgRam[0x2000u * bank], 0x10 + bank);
}

}  // namespace
