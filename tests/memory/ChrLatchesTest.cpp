// MMC2 and MMC4's latched character banks: which fetched tile rows move which latch.
#include <gtest/gtest.h>

#include <vector>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

struct LatchCase {
    const char* name;
    uint32_t mapper;
    std::vector<uint16_t> fetches;  // second-plane addresses, in order
    uint8_t lowPage;                // page at $0000 afterwards
    uint8_t highPage;               // page at $1000 afterwards
};

void PrintTo(const LatchCase& c, std::ostream* out) { *out << c.name; }

class ChrLatches : public testing::TestWithParam<LatchCase> {};

// Banks: $0000 half 1 ($FD) and 2 ($FE), $1000 half 3 ($FD) and 4 ($FE); both
// latches start at $FE. Pages are 1 KB: bank n starts at page 4n.
TEST_P(ChrLatches, FollowTheFetchedTiles) {
    const LatchCase& c = GetParam();
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({8, 4, uint8_t((c.mapper & 0x0F) << 4)})));
    for (uint16_t address = 0xB000, bank = 1; address <= 0xE000; address += 0x1000, ++bank)
        m.emulator->busWrite(address, uint8_t(bank));
    for (uint16_t address : c.fetches) m.cartridge.mapper->patternFetched(address);
    const auto page = [&](int slot) { return uint8_t((m.cartridge.ppuPages[slot] - m.cartridge.chrData) / 1024); };
    EXPECT_EQ(page(0), c.lowPage);
    EXPECT_EQ(page(4), c.highPage);
}

INSTANTIATE_TEST_SUITE_P(
    Mappers, ChrLatches,
    testing::Values(LatchCase{"startAtFE", 9, {}, 8, 16},
                    LatchCase{"mmc2LowFD", 9, {0x0FD8}, 4, 16},
                    LatchCase{"mmc2LowOnlyTheFirstRow", 9, {0x0FD9, 0x0FDF}, 8, 16},
                    LatchCase{"mmc2LowBackToFE", 9, {0x0FD8, 0x0FE8}, 8, 16},
                    LatchCase{"mmc2HighAnyRow", 9, {0x1FDB}, 8, 12},
                    LatchCase{"mmc2HighFE", 9, {0x1FDB, 0x1FEF}, 8, 16},
                    LatchCase{"otherTilesChangeNothing", 9, {0x0FC8, 0x0FF8, 0x1FC8, 0x0FD0, 0x1000}, 8, 16},
                    LatchCase{"mmc4LowAnyRow", 10, {0x0FDD}, 4, 16},
                    LatchCase{"mmc4BothHalves", 10, {0x0FDD, 0x1FD8, 0x0FEA}, 8, 12}),
    [](const testing::TestParamInfo<LatchCase>& info) { return std::string(info.param.name); });

}  // namespace
