// Controller ports: latching on the falling strobe edge and the serial read-out.
#include <gtest/gtest.h>

#include <vector>

#include "TestMachine.h"
#include "input/Joypad.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Drives the controller ports only through the emulator's bus. strobe writes 1 then 0 to a port
// address, which latches that port's buttons byte. readPort then reads the same address over and
// over, so each value is the next latched bit, in bit 0 over a constant 0x40. Each test sets the
// buttons before the strobe, which is why later changes only show after the next latch. SetUp
// loads an empty image first, because every helper goes through m.emulator.
class JoypadTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.load(makeImage({}))); }
    std::vector<uint8_t> readPort(uint16_t address, int count) {
        std::vector<uint8_t> values;
        for (int i = 0; i < count; ++i) values.push_back(m.emulator->busRead(address));
        return values;
    }
    void strobe(uint16_t address) {
        m.emulator->busWrite(address, 1);
        m.emulator->busWrite(address, 0);
    }
    Joypad& port1() { return *m.emulator->joypad1; }
    TestMachine m;
};

// Bit n of the buttons byte comes out on read n after a latch, so Up (0x10) is the fifth read and
// Right (0x80) the eighth.
constexpr uint8_t A = 0x01, B = 0x02, Up = 0x10, Left = 0x40, Right = 0x80;

TEST_F(JoypadTest, EachButtonReachesItsBit) {
    for (int button = 0; button < 8; ++button) {
        // Only one bit is set per pass: for button 4 only values[4] may be 0x41.
        port1().buttons = uint8_t(1u << button);
        strobe(0x4016);
        const auto values = readPort(0x4016, 8);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(values[bit], bit == button ? 0x41 : 0x40) << "button " << button << ", read " << bit;
    }
}

TEST_F(JoypadTest, AAndUpThenFortyForEver) {
    port1().buttons = A | Up;
    strobe(0x4016);
    // A | Up is 0x11, bits 0 and 4, so reads 0 and 4 carry a 1. From the ninth read on, the value
    // stays 0x40.
    const std::vector<uint8_t> expected = {0x41, 0x40, 0x40, 0x40, 0x41, 0x40, 0x40, 0x40, 0x40, 0x40};
    EXPECT_EQ(readPort(0x4016, 10), expected);
    EXPECT_EQ(readPort(0x4016, 300), std::vector<uint8_t>(300, 0x40)) << "past 255 reads without a latch";
}

TEST_F(JoypadTest, OnlyTheFallingEdgeLatches) {
    port1().buttons = B;
    strobe(0x4016);
    port1().buttons = A;
    // B (bit 1) was latched, so read 0 is clear and read 1 is set, while A pressed afterwards is
    // not seen.
    EXPECT_EQ(readPort(0x4016, 2), (std::vector<uint8_t>{0x40, 0x41})) << "buttons pressed after the latch wait";

    m.emulator->busWrite(0x4016, 1);
    EXPECT_EQ(readPort(0x4016, 1), (std::vector<uint8_t>{0x40})) << "writing 1 does not reload";
    m.emulator->busWrite(0x4016, 0);
    // The 1 then 0 pair is a falling edge, so A is latched now.
    EXPECT_EQ(readPort(0x4016, 1), (std::vector<uint8_t>{0x41}));
    m.emulator->busWrite(0x4016, 0);
    EXPECT_EQ(readPort(0x4016, 1), (std::vector<uint8_t>{0x40})) << "a second 0 latches nothing";
}

TEST_F(JoypadTest, OppositeDirectionsAreBothReported) {
    m.emulator->joypad2->buttons = Left | Right;
    // Port 2 sits at 0x4017, and Left and Right together are not filtered out.
    strobe(0x4017);
    const auto values = readPort(0x4017, 8);
    EXPECT_EQ(values[6], 0x41);
    EXPECT_EQ(values[7], 0x41);
}

TEST_F(JoypadTest, BeforeAnyLatchEveryReadIsForty) {
    m.emulator->setButtons(A, A);
    EXPECT_EQ(readPort(0x4016, 3), std::vector<uint8_t>(3, 0x40));
    EXPECT_EQ(readPort(0x4017, 3), std::vector<uint8_t>(3, 0x40));
}

TEST_F(JoypadTest, PortsSurviveSoftReset) {
    port1().buttons = A;
    strobe(0x4016);
    // The latch is made before the reset and read after it. Capturing stdout keeps the reset's
    // output out of the test log.
    m.powerOn();
    testing::internal::CaptureStdout();
    m.emulator->reset();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readPort(0x4016, 1), (std::vector<uint8_t>{0x41}));
}

}  // namespace
