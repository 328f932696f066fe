// MMC3's scanline counter and its IRQ, clocked directly, as a table: each case is a
// sequence of register writes and clocks with the IRQ line expected after each.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "cpu/CPU.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

struct CounterCase {
    const char* name;
    bool olderRevision;  // NES 2.0 submapper 4
    // Ln: latch n ($C000); R: reload ($C001); E: enable ($E001); D: disable and
    // acknowledge ($E000); c: one clock.
    const char* steps;
    const char* line;  // the IRQ line after each step
};

void PrintTo(const CounterCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> mmc3Image(bool olderRevision) {
    std::vector<uint8_t> image = makeImage({2, 1, 0x40, uint8_t(olderRevision ? 0x08 : 0x00)});
    if (olderRevision) image[8] = 0x40;
    return image;
}

class Mmc3Counter : public testing::TestWithParam<CounterCase> {};

TEST_P(Mmc3Counter, RaisesTheIrqLine) {
    const CounterCase& c = GetParam();
    TestMachine m;
    ASSERT_TRUE(m.load(mmc3Image(c.olderRevision)));
    std::istringstream steps(c.steps);
    std::string step;
    std::string line;
    while (steps >> step) {
        switch (step[0]) {
            case 'L': m.emulator->busWrite(0xC000, uint8_t(std::stoi(step.substr(1)))); break;
            case 'R': m.emulator->busWrite(0xC001, 0); break;
            case 'E': m.emulator->busWrite(0xE001, 0); break;
            case 'D': m.emulator->busWrite(0xE000, 0); break;
            default: m.cartridge.mapper->clockScanline(); break;
        }
        line += char('0' + m.emulator->cpu->irqLine);
    }
    EXPECT_EQ(line, c.line) << c.steps;
}

INSTANTIATE_TEST_SUITE_P(
    Mappers, Mmc3Counter,
    testing::Values(
        // A reload request loads the latch at the next clock; the IRQ comes when the
        // count reaches 0, and the line stays up until acknowledged.
        CounterCase{"latch3", false, "L3 R E c c c c c", "00000011"},
        CounterCase{"acknowledgeLowersTheLine", false, "L1 R E c c D c E c c", "0000100011"},
        CounterCase{"reloadedFromTheLatchAtZero", false, "L2 R E c c c D E c c c", "00000100001"},
        CounterCase{"disabledCountsWithoutIrq", false, "L2 R c c c E c c c", "000000001"},
        CounterCase{"latchChangeWaitsForTheReload", false, "L5 R E c L1 c c c c c", "0000000001"},
        CounterCase{"reloadMidCount", false, "L3 R E c c R c c c c", "0000000001"},
        CounterCase{"latch0RaisesAtEveryClock", false, "L0 R E c D E c D E c", "0001001001"},
        CounterCase{"olderLatch0OnlyAfterReload", true, "L0 R E c D E c c R c", "0001000001"},
        CounterCase{"olderCountsDownAsUsual", true, "L2 R E c c c", "000001"}),
    [](const testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// While the picture unit draws nothing its address lines show the video address: a
// rise of bit 12 through $2006 clocks the counter, a fall or a steady level does not.
TEST(Mmc3Counter, RisesOfVideoAddressBit12ClockItWhileNothingIsDrawn) {
    TestMachine m;
    ASSERT_TRUE(m.load(mmc3Image(false)));
    Emulator& e = *m.emulator;
    e.busWrite(0x2001, 0x00);
    e.busWrite(0xC000, 1);
    e.busWrite(0xC001, 0);
    e.busWrite(0xE001, 0);
    const auto address = [&](uint16_t value) {
        e.busWrite(0x2006, uint8_t(value >> 8));
        e.busWrite(0x2006, uint8_t(value));
    };
    address(0x0000);
    address(0x1000);  // clock 1: reloaded to 1
    address(0x1FF0);
    EXPECT_EQ(e.cpu->irqLine, 0);
    address(0x0FFF);
    e.busRead(0x2007);  // $0FFF + 1 = $1000: clock 2, the count reaches 0
    EXPECT_EQ(e.cpu->irqLine, 1);

    e.busWrite(0xE000, 0);
    e.busWrite(0xE001, 0);
    e.busWrite(0x2001, 0x08);  // drawing: the lines belong to the picture's fetches
    address(0x0000);
    address(0x1000);
    address(0x0000);
    address(0x1000);
    EXPECT_EQ(e.cpu->irqLine, 0);
}

// One clock per line drawn, 0-239 and 261, while the background or the sprites show
// and some pattern fetch of the line is from $1000-$1FFF.
struct FrameClockCase {
    uint8_t mask;
    uint8_t control;
    bool irq;
};

TEST(Mmc3Counter, FrameClocksItOncePerRenderedLine) {
    const FrameClockCase cases[] = {
        {0x00, 0x08, false}, {0x08, 0x08, true}, {0x10, 0x08, true}, {0x18, 0x08, true},
        {0x18, 0x10, true},  {0x18, 0x20, true}, {0x18, 0x00, false}, {0x1E, 0x00, false},
    };
    for (const FrameClockCase& c : cases) {
        TestMachine m;
        std::vector<uint8_t> image = mmc3Image(false);
        // The program: an endless loop at $E000 (the last bank), where the reset vector points.
        const ImageLayout layout{2, 1};
        image[prgOffset(layout, 1, 0x2000)] = 0x4C;
        image[prgOffset(layout, 1, 0x2001)] = 0x00;
        image[prgOffset(layout, 1, 0x2002)] = 0xE0;
        image[prgOffset(layout, 1, 0x3FFC)] = 0x00;
        image[prgOffset(layout, 1, 0x3FFD)] = 0xE0;
        ASSERT_TRUE(m.load(image));
        testing::internal::CaptureStdout();
        m.powerOn();
        testing::internal::GetCapturedStdout();
        m.emulator->busWrite(0x2001, c.mask);
        m.emulator->busWrite(0x2000, c.control);
        m.emulator->busWrite(0xC000, 240);  // 241 clocks a frame: one IRQ, at the last
        m.emulator->busWrite(0xC001, 0);
        m.emulator->busWrite(0xE001, 0);
        m.runFrames(1);
        EXPECT_EQ(m.emulator->cpu->irqLine, c.irq ? 1 : 0) << int(c.mask) << " " << int(c.control);
        m.emulator->busWrite(0xE000, 0);
        m.emulator->busWrite(0xE001, 0);
        m.runFrames(1);
        EXPECT_EQ(m.emulator->cpu->irqLine, c.irq ? 1 : 0) << "and again a frame later";
    }
}

}  // namespace
