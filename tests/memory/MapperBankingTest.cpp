// Every mapper's banking and mirroring as a table: an image whose every 4 KB program
// page and 1 KB character page holds its own page number, the register writes, and
// the pages the processor and the picture unit see afterwards.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// One register write for a table row. When serial is set, write() sends the value as five separate
// one-bit writes to the same address, so 0x1E arrives as the bits 0, 1, 1, 1, 1.
struct Write {
    uint16_t address;
    uint8_t value;
    bool serial = false;  // MMC1: five writes, lowest bit first
};

// One table row: the header fields, the writes to apply in order, and what should be visible
// afterwards. Program pages are 4 KB, so a 16 KB bank b shows as pages 4b to 4b+3 and an 8 KB bank
// as two consecutive pages. Character pages are 1 KB.
struct BankCase {
    const char* name;
    uint32_t mapper;
    uint8_t prgBanks;  // 16 KB
    uint8_t chrBanks;  // 8 KB; 0 for character RAM
    uint8_t flags6;    // mirroring and battery bits
    std::vector<Write> writes;
    std::array<uint8_t, 8> prgPages;  // 4 KB page at $8000, $9000, ... $F000
    std::array<uint8_t, 8> chrPages;  // 1 KB page at $0000, $0400, ... $1C00
    int32_t mirroring;
};

// Lets gtest print a failing row by its name instead of dumping its bytes.
void PrintTo(const BankCase& c, std::ostream* out) { *out << c.name; }

// Builds the header from the row, then overwrites the image so every byte holds the number of the
// page it sits in. Any byte read therefore names its page.
std::vector<uint8_t> pagedImage(const BankCase& c) {
    // The mapper's low nibble goes into the top of flags6 and its high nibble into the next header
    // byte. For mapper 66 (0x42), flags6 gains 0x20 and the fourth field is 0x40.
    const ImageLayout layout{c.prgBanks, c.chrBanks, uint8_t(c.flags6 | (c.mapper & 0x0F) << 4),
                             uint8_t(c.mapper & 0xF0)};
    std::vector<uint8_t> image = makeImage(layout);
    const std::size_t prg = std::size_t(c.prgBanks) * 16384;
    // Offset 16 skips the header. With 8 banks (128 KB), byte 0x5000 holds 5, and the pages run
    // from 0 to 31.
    for (std::size_t i = 0; i < prg; ++i) image[16 + i] = uint8_t(i / 4096);
    // Counting restarts at the first byte after program memory. With 4 character banks the 1 KB
    // pages are numbered 0 to 31. The loop runs to the image's end, so it covers whatever
    // makeImage placed after program memory.
    for (std::size_t i = 0; 16 + prg + i < image.size(); ++i) image[16 + prg + i] = uint8_t(i / 1024);
    return image;
}

// Plain writes go straight to the bus. Serial writes send bits 0 to 4 of the value, lowest first,
// and bits above 4 are dropped. For that reason the 0x80 reset writes in the table are plain
// writes.
void write(TestMachine& m, const Write& w) {
    if (!w.serial) {
        m.emulator->busWrite(w.address, w.value);
        return;
    }
    for (int bit = 0; bit < 5; ++bit) m.emulator->busWrite(w.address, uint8_t((w.value >> bit) & 1));
}

class MapperBanks : public testing::TestWithParam<BankCase> {};

// Applies each write in order, then reads the first byte of each 4 KB program window through
// busRead. For character memory it reads the first byte of each 1 KB page the picture unit sees.
TEST_P(MapperBanks, ShowThePagesTheWritesSelect) {
    const BankCase& c = GetParam();
    TestMachine m;
    ASSERT_TRUE(m.load(pagedImage(c)));
    for (const Write& w : c.writes) write(m, w);
    std::array<uint8_t, 8> prg{};
    std::array<uint8_t, 8> chr{};
    for (int k = 0; k < 8; ++k) {
        // For k = 7 this reads 0xF000, the last 4 KB window.
        prg[k] = m.emulator->busRead(uint16_t(0x8000 + 0x1000 * k));
        const uint8_t* page = m.cartridge.ppuPages[k];
        // Character RAM holds zeros: name its pages by their place instead.
        chr[k] = m.cartridge.chrIsRam ? uint8_t((page - m.cartridge.chrData) / 1024) : page[0];
    }
    // The arrays are compared whole, so a failure shows all eight pages at once.
    EXPECT_EQ(prg, c.prgPages);
    EXPECT_EQ(chr, c.chrPages);
    EXPECT_EQ(m.cartridge.mirroring, c.mirroring);
}

using P = std::array<uint8_t, 8>;
// The identity mapping, expected wherever the writes leave character banking untouched.
constexpr P chr0to7{0, 1, 2, 3, 4, 5, 6, 7};
// These are the values the rows expect cartridge.mirroring to hold. H and V are the ones used by
// the rows named horizontal and vertical.
constexpr int32_t H = 0, V = 1, FOUR = 2, LOW = 3, HIGH = 4;

// With 8 banks, the fixed last 16 KB bank is pages 28 to 31. In mode0Is32Kb, the bank value 5
// loses its low bit and selects the 32 KB pages 16 to 23. In chrWrapsAtTheImage, the 4 KB bank 7
// would be pages 28 to 31, and with only 16 pages it wraps to 12 to 15. In the SUROM rows,
// character bank 0 value 0x10 selects the upper 256 KB, so bank 1 becomes bank 17 (pages 68 to 71)
// and the last bank becomes 124 to 127.
INSTANTIATE_TEST_SUITE_P(
    Mmc1, MapperBanks,
    testing::Values(
        BankCase{"powerOnMode3", 1, 8, 4, 0, {}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, H},
        BankCase{"headerMirroringKeptUntilControl", 1, 8, 4, 1, {{0xE000, 2, true}}, {8, 9, 10, 11, 28, 29, 30, 31},
                 chr0to7, V},
        BankCase{"mode3Bank5", 1, 8, 4, 0, {{0xE000, 5, true}}, {20, 21, 22, 23, 28, 29, 30, 31}, chr0to7, H},
        BankCase{"mode2FixesTheFirst", 1, 8, 4, 0, {{0x8000, 0x08, true}, {0xE000, 3, true}},
                 {0, 1, 2, 3, 12, 13, 14, 15}, chr0to7, LOW},
        BankCase{"mode0Is32Kb", 1, 8, 4, 0, {{0x8000, 0x01, true}, {0xE000, 5, true}},
                 {16, 17, 18, 19, 20, 21, 22, 23}, chr0to7, HIGH},
        BankCase{"resetWriteRestoresMode3", 1, 8, 4, 0, {{0x8000, 0x02, true}, {0xE000, 2, true}, {0x9000, 0x80}},
                 {8, 9, 10, 11, 28, 29, 30, 31}, chr0to7, V},
        BankCase{"resetWriteDropsAPartialShift", 1, 8, 4, 0,
                 {{0xE000, 1}, {0xE000, 1}, {0xE000, 1}, {0x8000, 0x80}, {0xE000, 2, true}},
                 {8, 9, 10, 11, 28, 29, 30, 31}, chr0to7, H},
        BankCase{"fifthWriteChoosesTheRegister", 1, 8, 4, 0,
                 {{0x8000, 1}, {0x8000, 0}, {0x8000, 0}, {0x8000, 0}, {0xE000, 0}},
                 {4, 5, 6, 7, 28, 29, 30, 31}, chr0to7, H},
        BankCase{"horizontal", 1, 8, 4, 1, {{0x8000, 0x0F, true}}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, H},
        BankCase{"chr8kIgnoresTheLowBit", 1, 8, 4, 0, {{0xA000, 3, true}}, {0, 1, 2, 3, 28, 29, 30, 31},
                 {8, 9, 10, 11, 12, 13, 14, 15}, H},
        BankCase{"chr4k", 1, 8, 4, 0, {{0x8000, 0x1E, true}, {0xA000, 5, true}, {0xC000, 2, true}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, {20, 21, 22, 23, 8, 9, 10, 11}, V},
        BankCase{"chrWrapsAtTheImage", 1, 8, 2, 0, {{0x8000, 0x1E, true}, {0xA000, 7, true}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, {12, 13, 14, 15, 0, 1, 2, 3}, V},
        BankCase{"chrRamIsEightKilobytes", 1, 8, 0, 0, {{0x8000, 0x1E, true}, {0xA000, 3, true}, {0xC000, 2, true}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, {4, 5, 6, 7, 0, 1, 2, 3}, V},
        BankCase{"sixteenKilobytesInBothHalves", 1, 1, 1, 0, {{0xE000, 5, true}}, {0, 1, 2, 3, 0, 1, 2, 3}, chr0to7,
                 H},
        BankCase{"suromPowerOn", 1, 32, 0, 0, {}, {0, 1, 2, 3, 60, 61, 62, 63}, chr0to7, H},
        BankCase{"suromUpperHalfFromChrBank0", 1, 32, 0, 0, {{0xA000, 0x10, true}, {0xE000, 1, true}},
                 {68, 69, 70, 71, 124, 125, 126, 127}, chr0to7, H}),
    [](const testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

// The 8 KB program banks cover two pages each: register 6 = 5 gives pages 10 and 11. Setting bit 6
// of $8000 swaps $8000 with the second-last bank (28 and 29). The value 0x3F with 16 eight-KB
// banks wraps to 15, giving pages 30 and 31. Registers 0 and 1 ignore their low bit, so 13 gives
// pages 12 and 13. Setting bit 7 moves registers 2 to 5 to $0000 and the 2 KB pairs to $1000.
INSTANTIATE_TEST_SUITE_P(
    Mmc3, MapperBanks,
    testing::Values(
        BankCase{"powerOn", 4, 8, 8, 0, {}, {0, 1, 2, 3, 28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, H},
        BankCase{"programBanks", 4, 8, 8, 0, {{0x8000, 6}, {0x8001, 5}, {0x8000, 7}, {0x9FFF, 9}},
                 {10, 11, 18, 19, 28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, H},
        BankCase{"programMode1", 4, 8, 8, 0, {{0x8000, 6}, {0x8001, 5}, {0x8000, 7}, {0x8001, 9}, {0x8000, 0x46}},
                 {28, 29, 18, 19, 10, 11, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, H},
        BankCase{"programBanksWrap", 4, 8, 8, 0, {{0x8000, 6}, {0x8001, 0x3F}}, {30, 31, 2, 3, 28, 29, 30, 31},
                 {0, 1, 2, 3, 4, 5, 6, 7}, H},
        BankCase{"characterBanks", 4, 8, 8, 0,
                 {{0x8000, 0}, {0x8001, 8}, {0x8000, 1}, {0x8001, 13}, {0x8000, 2}, {0x8001, 20}, {0x8000, 3},
                  {0x8001, 21}, {0x8000, 4}, {0x8001, 40}, {0x8000, 5}, {0x8001, 63}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, {8, 9, 12, 13, 20, 21, 40, 63}, H},
        BankCase{"characterInversion", 4, 8, 8, 0, {{0x8000, 0}, {0x8001, 8}, {0x8000, 0x85}, {0x8001, 63}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, {4, 5, 6, 63, 8, 9, 2, 3}, H},
        BankCase{"vertical", 4, 8, 8, 1, {{0xA000, 0}}, {0, 1, 2, 3, 28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, V},
        BankCase{"horizontal", 4, 8, 8, 1, {{0xBFFE, 1}}, {0, 1, 2, 3, 28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, H},
        BankCase{"fourScreenStays", 4, 8, 8, 8, {{0xA000, 1}}, {0, 1, 2, 3, 28, 29, 30, 31},
                 {0, 1, 2, 3, 4, 5, 6, 7}, FOUR}),
    [](const testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

// Worked values for these rows. CNROM value 5 with 4 banks wraps to bank 1 (pages 8 to 15). AxROM
// 0x12 selects the 32 KB bank 2 and HIGH. Color Dreams 0x52 gives program pages 16 to 23 and
// character bank 5 (pages 40 to 47). GxROM 0x21 gives program bank 2 and character bank 1. UNROM
// 512 0x63 gives program bank 3 and character bank 3. Its 0x1D wraps to bank 5 with 8 banks.
INSTANTIATE_TEST_SUITE_P(
    Discrete, MapperBanks,
    testing::Values(
        BankCase{"cnrom", 3, 2, 4, 1, {{0x8000, 2}}, {0, 1, 2, 3, 4, 5, 6, 7}, {16, 17, 18, 19, 20, 21, 22, 23}, V},
        BankCase{"cnromWraps", 3, 1, 4, 0, {{0xFFFF, 5}}, {0, 1, 2, 3, 0, 1, 2, 3}, {8, 9, 10, 11, 12, 13, 14, 15},
                 H},
        BankCase{"axromPowerOn", 7, 8, 0, 1, {}, {0, 1, 2, 3, 4, 5, 6, 7}, chr0to7, LOW},
        BankCase{"axrom", 7, 8, 0, 0, {{0x8000, 0x12}}, {16, 17, 18, 19, 20, 21, 22, 23}, chr0to7, HIGH},
        BankCase{"axromWraps", 7, 8, 0, 0, {{0xC000, 0x07}}, {24, 25, 26, 27, 28, 29, 30, 31}, chr0to7, LOW},
        BankCase{"colorDreams", 11, 8, 8, 1, {{0x8000, 0x52}}, {16, 17, 18, 19, 20, 21, 22, 23},
                 {40, 41, 42, 43, 44, 45, 46, 47}, V},
        BankCase{"gxrom", 66, 8, 4, 0, {{0x8000, 0x21}}, {16, 17, 18, 19, 20, 21, 22, 23},
                 {8, 9, 10, 11, 12, 13, 14, 15}, H},
        BankCase{"bnrom", 34, 8, 0, 1, {{0x8000, 3}}, {24, 25, 26, 27, 28, 29, 30, 31}, chr0to7, V},
        BankCase{"bnromIgnoresTheNinaRegisters", 34, 8, 0, 1, {{0x7FFD, 1}, {0x7FFE, 1}},
                 {0, 1, 2, 3, 4, 5, 6, 7}, chr0to7, V},
        BankCase{"nina001", 34, 4, 4, 0, {{0x7FFD, 1}, {0x7FFE, 3}, {0x7FFF, 6}}, {8, 9, 10, 11, 12, 13, 14, 15},
                 {12, 13, 14, 15, 24, 25, 26, 27}, H},
        BankCase{"nina001IgnoresHighWrites", 34, 4, 4, 0, {{0x8000, 1}}, {0, 1, 2, 3, 4, 5, 6, 7}, chr0to7, H},
        BankCase{"camerica", 71, 8, 0, 1, {{0xC000, 3}}, {12, 13, 14, 15, 28, 29, 30, 31}, chr0to7, V},
        BankCase{"camericaIgnoresMirroringWithoutFireHawk", 71, 8, 0, 1, {{0x8000, 0x10}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, V},
        BankCase{"fireHawkMirroring", 71, 8, 0, 1, {{0x9000, 0x10}}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, HIGH},
        BankCase{"fireHawkMirroringThen8000", 71, 8, 0, 1, {{0x9000, 0x10}, {0x8000, 0x00}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, LOW},
        BankCase{"mmc2PowerOn", 9, 8, 8, 1, {}, {0, 1, 26, 27, 28, 29, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, V},
        BankCase{"mmc2", 9, 8, 8, 1, {{0xA000, 5}, {0xC000, 3}, {0xE000, 7}, {0xF000, 1}},
                 {10, 11, 26, 27, 28, 29, 30, 31}, {12, 13, 14, 15, 28, 29, 30, 31}, H},
        BankCase{"mmc2LatchedRegistersWaitForTheirTile", 9, 8, 8, 1, {{0xB000, 3}, {0xD000, 7}},
                 {0, 1, 26, 27, 28, 29, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, V},
        BankCase{"mmc4", 10, 8, 8, 0, {{0xA000, 5}, {0xC000, 3}, {0xE000, 0x1F}, {0xF000, 0}},
                 {20, 21, 22, 23, 28, 29, 30, 31}, {12, 13, 14, 15, 60, 61, 62, 63}, V},
        BankCase{"unrom512", 30, 8, 0, 1, {{0x8000, 0x63}}, {12, 13, 14, 15, 28, 29, 30, 31},
                 {24, 25, 26, 27, 28, 29, 30, 31}, V},
        BankCase{"unrom512ProgramBankWraps", 30, 8, 0, 1, {{0xFFFF, 0x1D}}, {20, 21, 22, 23, 28, 29, 30, 31},
                 chr0to7, V},
        BankCase{"unrom512OneScreenPowerOn", 30, 8, 0, 8, {}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, LOW},
        BankCase{"unrom512OneScreen", 30, 8, 0, 8, {{0x8000, 0x80}}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, HIGH},
        BankCase{"unrom512FourScreen", 30, 8, 0, 9, {{0x8000, 0x80}}, {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, FOUR},
        BankCase{"unrom512FlashBoardIgnoresTheFlashRange", 30, 8, 0, 3, {{0x8000, 0x21}},
                 {0, 1, 2, 3, 28, 29, 30, 31}, chr0to7, V},
        BankCase{"unrom512FlashBoardRegisterAtC000", 30, 8, 0, 3, {{0xC000, 0x21}}, {4, 5, 6, 7, 28, 29, 30, 31},
                 {8, 9, 10, 11, 12, 13, 14, 15}, V}),
    [](const testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

}  // namespace
