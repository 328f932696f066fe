// A controller port's keys with a gamepad on the port: the keyboard's state as it is,
// each pad button pressing the key the port reads for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestMachine.h"
#include "input/Joypad.h"
#include "input/PortKeys.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr int32_t portKeys[8] = {VirtualKey::Z,  VirtualKey::X,    VirtualKey::C,    VirtualKey::V,
                                 VirtualKey::Up, VirtualKey::Down, VirtualKey::Left, VirtualKey::Right};

// A keyboard that answers with whatever 16-bit state it is given, low bits included.
struct RawKeyboard final : IKeyState {
    int16_t states[256] = {};
    int16_t getKeyState(int virtualKey) override { return states[virtualKey]; }
};

TEST(PortKeys, WithoutPadButtonsEveryKeyReadsAsTheKeyboardHasIt) {
    RawKeyboard keyboard;
    keyboard.states[VirtualKey::Z] = int16_t(0x8001);  // down and toggled
    keyboard.states[VirtualKey::X] = 1;                // up, toggled
    keyboard.states[VirtualKey::F1] = int16_t(0x8000);
    PortKeys keys(keyboard, portKeys);
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
        EXPECT_EQ(keys.getKeyState(virtualKey), keyboard.states[virtualKey]) << "key " << virtualKey;
}

struct ButtonCase {
    uint8_t buttons;
    std::vector<int> keysDown;  // of the port's eight, with no keyboard key held
};

TEST(PortKeys, EachPadButtonPressesItsKeyAndNoOther) {
    const ButtonCase cases[] = {
        {0x01, {VirtualKey::Z}},    {0x02, {VirtualKey::X}},    {0x04, {VirtualKey::C}},
        {0x08, {VirtualKey::V}},    {0x10, {VirtualKey::Up}},   {0x20, {VirtualKey::Down}},
        {0x40, {VirtualKey::Left}}, {0x80, {VirtualKey::Right}}, {0x81, {VirtualKey::Z, VirtualKey::Right}},
    };
    HeldKeys keyboard;
    PortKeys keys(keyboard, portKeys);
    for (const ButtonCase& c : cases) {
        keys.holdButtons(c.buttons);
        for (int key : portKeys) {
            const bool expected = std::find(c.keysDown.begin(), c.keysDown.end(), key) != c.keysDown.end();
            EXPECT_EQ(isKeyDown(keys, key), expected) << "buttons " << int(c.buttons) << ", key " << key;
        }
        EXPECT_FALSE(isKeyDown(keys, VirtualKey::F1)) << "only the port's keys";
    }
}

TEST(PortKeys, KeyboardAndPadTogetherOrTheirButtons) {
    HeldKeys keyboard;
    PortKeys keys(keyboard, portKeys);
    keyboard.set(VirtualKey::Z, true);
    keys.holdButtons(0x01);  // A on both
    EXPECT_TRUE(isKeyDown(keys, VirtualKey::Z));
    keys.holdButtons(0x00);
    EXPECT_TRUE(isKeyDown(keys, VirtualKey::Z)) << "the key alone";
    keyboard.set(VirtualKey::Z, false);
    keys.holdButtons(0x01);
    EXPECT_TRUE(isKeyDown(keys, VirtualKey::Z)) << "the pad alone";
    keys.holdButtons(0x00);
    EXPECT_FALSE(isKeyDown(keys, VirtualKey::Z));
}

TEST(PortKeys, TheProgramReadsKeysAndPadThroughTheControllerPort) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({})));
    PortKeys port1(m.keys, m.emulator->joypad1->keyCodes);
    PortKeys port2(m.keys, m.emulator->joypad2->keyCodes);
    m.emulator->joypad1->keySource = &port1;
    m.emulator->joypad2->keySource = &port2;
    m.keys.set(VirtualKey::Up, true);  // both ports, as the keyboard drives both
    port1.holdButtons(0x01);           // A on the first pad
    port2.holdButtons(0x88);           // Start and Right on the second
    for (const uint16_t port : {uint16_t(0x4016), uint16_t(0x4017)}) {
        m.emulator->busWrite(port, 1);
        m.emulator->busWrite(port, 0);
    }
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    for (int i = 0; i < 8; ++i) first.push_back(m.emulator->busRead(0x4016) & 1);
    for (int i = 0; i < 8; ++i) second.push_back(m.emulator->busRead(0x4017) & 1);
    EXPECT_EQ(first, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(second, (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 1}));
}

}  // namespace
