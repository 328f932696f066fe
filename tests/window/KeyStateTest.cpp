/*
 * Tests the SDL keyboard adapter. SdlKeyState is built over a scancode state array that the test
 * owns, and it answers getKeyState for the emulator's virtual-key codes. SdlKeyNames turns key
 * names from the settings file into codes, which isKeyDown checks against the same state.
 * KeymapTest starts SDL's video subsystem for each test, because the keymap comes with it. The
 * cases check every emulator key against its scancodes (two each for Return and Menu) and settings
 * names in either letter case, and unknown names must give -1.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "WindowTestSupport.h"
#include "platform/SdlKeyNames.h"
#include "platform/SdlKeyState.h"

namespace parvex::test {
namespace {

// One emulator virtual key, and a scancode that must press it.
struct KeyCase {
    const char* name;
    int virtualKey;
    SDL_Scancode scancode;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// The keys the emulator reads: both controllers, reset, Alt+Enter's two, the pause
// keys and the state keys.
constexpr int emulatorKeys[] = {VirtualKey::Z,    VirtualKey::X,      VirtualKey::C,    VirtualKey::V,
                                VirtualKey::Up,   VirtualKey::Down,   VirtualKey::Left, VirtualKey::Right,
                                VirtualKey::F1,   VirtualKey::Return, VirtualKey::Menu, VirtualKey::Pause,
                                VirtualKey::P,    VirtualKey::F5,     VirtualKey::F7};

class KeymapTest : public DummyVideoTest {
protected:
    // The layout's keymap comes with the video subsystem.
    void SetUp() override {
        DummyVideoTest::SetUp();
        // Paired with the SDL_QuitSubSystem in TearDown, so each test starts the video subsystem
        // once and ends it once.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

class WindowKeyStateTest : public KeymapTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKeyStateTest, ThePressedKeyAloneHasTheSignBitSet) {
    const KeyCase& c = GetParam();
    // One byte per scancode, all up. SdlKeyState reads this array, so the test presses keys by
    // writing to it.
    uint8_t states[SDL_NUM_SCANCODES] = {};
    states[c.scancode] = 1;
    SdlKeyState keys(states, SDL_NUM_SCANCODES);
    for (int virtualKey : emulatorKeys) {
        // Down is reported by the sign bit, so a pressed key reads negative and a key that is up
        // reads exactly 0.
        const int16_t state = keys.getKeyState(virtualKey);
        if (virtualKey == c.virtualKey) {
            EXPECT_LT(state, 0) << "key " << virtualKey;
        } else {
            EXPECT_EQ(state, 0) << "key " << virtualKey;
        }
    }
    // Released after SdlKeyState was built, the key reads 0 again, so the array is read on every
    // call rather than copied.
    states[c.scancode] = 0;
    EXPECT_EQ(keys.getKeyState(c.virtualKey), 0);
}

// KeypadEnter and Return both press VirtualKey::Return, and both Alt keys press VirtualKey::Menu.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyStateTest,
    testing::Values(KeyCase{"Z", VirtualKey::Z, SDL_SCANCODE_Z}, KeyCase{"X", VirtualKey::X, SDL_SCANCODE_X},
                    KeyCase{"C", VirtualKey::C, SDL_SCANCODE_C}, KeyCase{"V", VirtualKey::V, SDL_SCANCODE_V},
                    KeyCase{"Up", VirtualKey::Up, SDL_SCANCODE_UP}, KeyCase{"Down", VirtualKey::Down, SDL_SCANCODE_DOWN},
                    KeyCase{"Left", VirtualKey::Left, SDL_SCANCODE_LEFT},
                    KeyCase{"Right", VirtualKey::Right, SDL_SCANCODE_RIGHT},
                    KeyCase{"F1", VirtualKey::F1, SDL_SCANCODE_F1},
                    KeyCase{"Return", VirtualKey::Return, SDL_SCANCODE_RETURN},
                    KeyCase{"KeypadEnter", VirtualKey::Return, SDL_SCANCODE_KP_ENTER},
                    KeyCase{"LeftAlt", VirtualKey::Menu, SDL_SCANCODE_LALT},
                    KeyCase{"RightAlt", VirtualKey::Menu, SDL_SCANCODE_RALT},
                    KeyCase{"Pause", VirtualKey::Pause, SDL_SCANCODE_PAUSE}, KeyCase{"P", VirtualKey::P, SDL_SCANCODE_P},
                    KeyCase{"F5", VirtualKey::F5, SDL_SCANCODE_F5}, KeyCase{"F7", VirtualKey::F7, SDL_SCANCODE_F7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parvex::test

namespace parvex::test {
namespace {

// A name as the settings file writes it, and the scancode that must make it read down.
struct KeyNameCase {
    const char* name;
    const char* settingName;
    SDL_Scancode scancode;
};

void PrintTo(const KeyNameCase& c, std::ostream* out) { *out << c.name; }

class KeyNameTest : public KeymapTest, public testing::WithParamInterface<KeyNameCase> {};

// A key named in the settings file is down exactly when its key is, and no other
// named key is.
TEST_P(KeyNameTest, TheKeyANameInTheSettingsNamesIsDownAlone) {
    const KeyNameCase& c = GetParam();
    // Gives -1 for an unknown name, as NamesTheKeyboardStateDoesNotReadAreUnknown shows.
    const int code = SdlKeyNames::code(c.settingName);
    ASSERT_GE(code, 0) << c.settingName;
    uint8_t states[SDL_NUM_SCANCODES] = {};
    SdlKeyState keys(states, SDL_NUM_SCANCODES);
    // Nothing is pressed yet, so the key must read up before its scancode is set.
    EXPECT_FALSE(isKeyDown(keys, code));
    states[c.scancode] = 1;
    EXPECT_TRUE(isKeyDown(keys, code));
    for (const char* other : {"Z", "X", "Up", "F5", "Tab", "Backspace", "Keypad 8", "Left Shift", "3", "-", "Comma"}) {
        const int otherCode = SdlKeyNames::code(other);
        ASSERT_GE(otherCode, 0) << other;
        // Names that give the same code as the case are skipped: for LowerCaseX, the other name X
        // is the same key.
        if (otherCode != code) {
            EXPECT_FALSE(isKeyDown(keys, otherCode)) << other;
        }
    }
}

// Names match in any letter case (x, f12, space). Right Shift reads down on the left shift
// scancode. Because Left Shift is among the other names checked, the two names must give one code
// for that case to pass.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNameTest,
    testing::Values(KeyNameCase{"Z", "Z", SDL_SCANCODE_Z}, KeyNameCase{"LowerCaseX", "x", SDL_SCANCODE_X},
                    KeyNameCase{"Up", "Up", SDL_SCANCODE_UP}, KeyNameCase{"Pause", "Pause", SDL_SCANCODE_PAUSE},
                    KeyNameCase{"F1", "F1", SDL_SCANCODE_F1}, KeyNameCase{"F12", "f12", SDL_SCANCODE_F12},
                    KeyNameCase{"Tab", "Tab", SDL_SCANCODE_TAB},
                    KeyNameCase{"Backspace", "Backspace", SDL_SCANCODE_BACKSPACE},
                    KeyNameCase{"Digit", "3", SDL_SCANCODE_3}, KeyNameCase{"Keypad", "Keypad 8", SDL_SCANCODE_KP_8},
                    KeyNameCase{"KeypadPlus", "Keypad +", SDL_SCANCODE_KP_PLUS},
                    KeyNameCase{"LeftShift", "Left Shift", SDL_SCANCODE_LSHIFT},
                    KeyNameCase{"RightShiftIsShift", "Right Shift", SDL_SCANCODE_LSHIFT},
                    KeyNameCase{"Space", "space", SDL_SCANCODE_SPACE},
                    KeyNameCase{"Minus", "-", SDL_SCANCODE_MINUS},
                    KeyNameCase{"Comma", "Comma", SDL_SCANCODE_COMMA},
                    KeyNameCase{"Semicolon", "Semicolon", SDL_SCANCODE_SEMICOLON},
                    KeyNameCase{"PageDown", "PageDown", SDL_SCANCODE_PAGEDOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// Names with no key behind them, such as F13 or Left GUI, give -1.
TEST_F(KeymapTest, NamesTheKeyboardStateDoesNotReadAreUnknown) {
    for (const char* name : {"", "Zed", "Left GUI", "Menu", "F13", "Keypad Enter2", "AC Back"})
        EXPECT_EQ(SdlKeyNames::code(name), -1) << name;
    // The player's own keys by name are their virtual-key codes.
    EXPECT_EQ(SdlKeyNames::code("Z"), VirtualKey::Z);
    EXPECT_EQ(SdlKeyNames::code("Left"), VirtualKey::Left);
    EXPECT_EQ(SdlKeyNames::code("F7"), VirtualKey::F7);
    EXPECT_EQ(SdlKeyNames::code("Return"), VirtualKey::Return);
}

}  // namespace
}  // namespace parvex::test
