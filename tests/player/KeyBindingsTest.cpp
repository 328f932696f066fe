// The keys the settings bind: each port's buttons from its own keys joined with its
// pad, held keys, and the player's actions once per press of each key.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "host/Gamepads.h"
#include "host/KeyState.h"
#include "player/KeyBindings.h"

namespace parvex {
namespace {

struct HeldCodes final : IKeyState {
    std::set<int> down;
    int16_t getKeyState(int code) override { return down.count(code) != 0 ? int16_t(-32768) : int16_t(0); }
};

struct FixedGamepads final : IGamepads {
    uint8_t heldButtons[2] = {};
    std::vector<int> asked;
    uint8_t buttons(int port) override {
        asked.push_back(port);
        return heldButtons[port];
    }
};

PlayerSettings twoPlayers() {
    PlayerSettings settings;
    for (int button = 0; button < 8; ++button) {
        settings.ports[0].keys[std::size_t(button)] = {100 + button};
        settings.ports[1].keys[std::size_t(button)] = {200 + button, 300 + button};
    }
    settings.reset = {9};
    settings.pause = {1, 2};
    settings.save = {3};
    settings.load = {4};
    settings.frameAdvance = {5};
    settings.screenshot = {6};
    settings.fastForward = {7};
    settings.rewind = {8};
    for (int slot = 0; slot < 10; ++slot) settings.slots[std::size_t(slot)] = {400 + slot};
    return settings;
}

TEST(KeyBindingsTest, EachPortReadsItsOwnKeys) {
    HeldCodes keyboard;
    KeyBindings bindings(twoPlayers(), keyboard);
    EXPECT_EQ(bindings.portButtons(0), 0);
    keyboard.down = {100, 104};  // port 1: A, Up
    EXPECT_EQ(bindings.portButtons(0), 0x11);
    EXPECT_EQ(bindings.portButtons(1), 0);
    keyboard.down = {207, 303};  // port 2: Right on one key, Start on the other of its two
    EXPECT_EQ(bindings.portButtons(0), 0);
    EXPECT_EQ(bindings.portButtons(1), 0x88);
    EXPECT_EQ(bindings.portButtons(2), 0);
    EXPECT_EQ(bindings.portButtons(-1), 0);
}

TEST(KeyBindingsTest, KeysAndPadTogetherOrTheirButtons) {
    HeldCodes keyboard;
    KeyBindings bindings(twoPlayers(), keyboard);
    FixedGamepads pads;
    keyboard.down = {100, 207};  // A on port 1, Right on port 2
    pads.heldButtons[0] = 0x10;
    pads.heldButtons[1] = 0x81;
    const KeyBindings::PortButtons held = bindings.held(&pads);
    EXPECT_EQ(held.port1, 0x11);
    EXPECT_EQ(held.port2, 0x81);
    EXPECT_EQ(pads.asked, (std::vector<int>{0, 1})) << "port 1's pad first, once each";
    const KeyBindings::PortButtons keysAlone = bindings.held(nullptr);
    EXPECT_EQ(keysAlone.port1, 0x01);
    EXPECT_EQ(keysAlone.port2, 0x80);
}

TEST(KeyBindingsTest, ActionsOncePerPressOfEachKey) {
    HeldCodes keyboard;
    KeyBindings bindings(twoPlayers(), keyboard);
    const struct Step {
        std::set<int> down;
        bool pause;
        bool save;
        int slot;
    } steps[] = {
        {{}, false, false, -1},
        {{1}, true, false, -1},         // the first pause key
        {{1}, false, false, -1},        // held: nothing more
        {{1, 2}, true, false, -1},      // the second pause key goes down on its own
        {{}, false, false, -1},
        {{1, 2}, true, false, -1},      // both at once: one pause
        {{3, 407}, false, true, 7},     // save and a slot
        {{3, 407}, false, false, -1},
        {{409}, false, false, 9},
    };
    int index = 0;
    for (const Step& step : steps) {
        keyboard.down = step.down;
        const KeyBindings::Presses pressed = bindings.presses();
        EXPECT_EQ(pressed.pause, step.pause) << "step " << index;
        EXPECT_EQ(pressed.save, step.save) << "step " << index;
        EXPECT_EQ(pressed.slot, step.slot) << "step " << index;
        EXPECT_FALSE(pressed.load || pressed.frameAdvance || pressed.screenshot) << "step " << index;
        ++index;
    }
    keyboard.down = {4, 5, 6};
    const KeyBindings::Presses pressed = bindings.presses();
    EXPECT_TRUE(pressed.load && pressed.frameAdvance && pressed.screenshot);
    keyboard.down = {7, 9};
    EXPECT_TRUE(bindings.fastForwardHeld());
    EXPECT_TRUE(bindings.resetHeld());
    EXPECT_FALSE(bindings.rewindHeld());
}

}  // namespace
}  // namespace parvex
