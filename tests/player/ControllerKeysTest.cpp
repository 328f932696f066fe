// The player's controller as the default settings bind it: the keyboard's eight keys
// drive both ports, each joined with the gamepad on that port, and the program reads
// the result through the ports.
#include <gtest/gtest.h>

#include <vector>

#include "TestKeyboard.h"
#include "TestMachine.h"
#include "host/Gamepads.h"
#include "input/Joypad.h"
#include "player/KeyBindings.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// A fake pad pair that returns held[port] and logs every port asked, in order, so a test can check
// which pads were read and how often. held is indexed directly, so only ports 0 and 1 may be
// asked.
struct FixedGamepads final : IGamepads {
    uint8_t held[2] = {};
    std::vector<int> asked;
    uint8_t buttons(int port) override {
        asked.push_back(port);
        return held[port];
    }
};

// The first eight cases each set one bit, from 0x01 for Z up to 0x80 for Right. The last three
// keys are bound, but not to a controller button, so held alone they must set no bit on either
// port.
TEST(ControllerKeys, EachKeyHoldsItsButtonOnBothPortsAndNoOther) {
    const struct {
        int key;
        uint8_t button;
    } cases[] = {
        {VirtualKey::Z, 0x01},  {VirtualKey::X, 0x02},    {VirtualKey::C, 0x04},    {VirtualKey::V, 0x08},
        {VirtualKey::Up, 0x10}, {VirtualKey::Down, 0x20}, {VirtualKey::Left, 0x40}, {VirtualKey::Right, 0x80},
        {VirtualKey::F1, 0x00}, {VirtualKey::P, 0x00},    {VirtualKey::Return, 0x00},
    };
    for (const auto& c : cases) {
        // A fresh keyboard and bindings for each case, so no key from an earlier case is still
        // down.
        TestKeyboard keys;
        KeyBindings bindings(defaultSettings(), keys);
        keys.set(c.key, true);
        EXPECT_EQ(bindings.portButtons(0), c.button) << "key " << c.key;
        // With no pads, both ports come from the keyboard alone, and the keyboard drives both, so
        // each port must equal the one key's bit.
        const KeyBindings::PortButtons held = bindings.held(nullptr);
        EXPECT_EQ(held.port1, c.button) << "key " << c.key;
        EXPECT_EQ(held.port2, c.button) << "key " << c.key;
    }
}

TEST(ControllerKeys, KeyboardAndPadTogetherOrTheirButtons) {
    TestKeyboard keys;
    KeyBindings bindings(defaultSettings(), keys);
    FixedGamepads pads;
    // port1 is the first pad's byte ORed with Z's 0x01. In the last case 0x88 | 0x01 gives 0x89.
    const struct {
        bool zDown;
        uint8_t pad1;
        uint8_t port1;
    } cases[] = {
        {true, 0x01, 0x01},   // A on both
        {true, 0x00, 0x01},   // the key alone
        {false, 0x01, 0x01},  // the pad alone
        {false, 0x00, 0x00},
        {true, 0x88, 0x89},
    };
    for (const auto& c : cases) {
        keys.set(VirtualKey::Z, c.zDown);
        pads.held[0] = c.pad1;
        // The second pad holds 0x40 throughout, so port 2 must be Z's bit ORed with 0x40 and never
        // pick up the first pad's bits.
        pads.held[1] = 0x40;
        const KeyBindings::PortButtons held = bindings.held(&pads);
        EXPECT_EQ(held.port1, c.port1);
        EXPECT_EQ(held.port2, (c.zDown ? 0x01 : 0x00) | 0x40) << "the second pad is port 2's alone";
    }
    // Drops the reads logged by the loop, so only the single call below is counted.
    pads.asked.clear();
    bindings.held(&pads);
    EXPECT_EQ(pads.asked, (std::vector<int>{0, 1})) << "port 1's pad first, once each";
}

TEST(ControllerKeys, TheProgramReadsKeysAndPadThroughTheControllerPorts) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({})));
    TestKeyboard keys;
    KeyBindings bindings(defaultSettings(), keys);
    FixedGamepads pads;
    keys.set(VirtualKey::Up, true);  // both ports, as the keyboard drives both
    pads.held[0] = 0x01;             // A on the first pad
    pads.held[1] = 0x88;             // Start and Right on the second
    // Up is 0x10 on both ports, so port1 = 0x10 | 0x01 = 0x11 and port2 = 0x10 | 0x88 = 0x98.
    const KeyBindings::PortButtons held = bindings.held(&pads);
    m.emulator->setButtons(held.port1, held.port2);
    // Writing 1 and then 0 to each port latches the buttons just set, so the reads below start
    // again at the first button.
    for (const uint16_t port : {uint16_t(0x4016), uint16_t(0x4017)}) {
        m.emulator->busWrite(port, 1);
        m.emulator->busWrite(port, 0);
    }
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    // Each read gives the next button in bit 0, lowest bit first. 0x11 gives A, then Up at the
    // fifth read. 0x98 gives bits 3, 4 and 7.
    for (int i = 0; i < 8; ++i) first.push_back(m.emulator->busRead(0x4016) & 1);
    for (int i = 0; i < 8; ++i) second.push_back(m.emulator->busRead(0x4017) & 1);
    EXPECT_EQ(first, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(second, (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 1}));
}

}  // namespace
