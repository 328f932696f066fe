// Gamepads through SDL's game-controller layer, on SDL's virtual joysticks: plugged in
// and out while the window pumps events, read through the real SDL_GameController path.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "WindowTestSupport.h"
#include "platform/RenderWindow.h"
#include "platform/SdlGamepads.h"
#include "platform/VirtualGamepad.h"

namespace parvex::test {
namespace {

// The console pad's buttons as bits of the byte that pads->buttons returns, from A in bit 0 up to
// Right in bit 7.
enum : uint8_t { A = 1, B = 2, Select = 4, Start = 8, Up = 16, Down = 32, Left = 64, Right = 128 };

class GamepadTest : public DummyVideoTest {
protected:
    void SetUp() override {
        DummyVideoTest::SetUp();
        // SDL drops presses while none of the program's windows has the keyboard focus,
        // and a window on the dummy driver never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        window = std::make_unique<RenderWindow>();
        pads = std::make_unique<SdlGamepads>();
        // With the pads attached, each processMessages hands them the device and input events.
        // That is how every test below sees a pad plugged in, pulled out or pressed.
        window->attachGamepads(pads.get());
        window->processMessages();
    }
    void TearDown() override {
        // The pads are released before the window they were attached to.
        pads.reset();
        window.reset();
    }
    std::unique_ptr<RenderWindow> window;
    std::unique_ptr<SdlGamepads> pads;
};

// One input on a virtual pad, and the byte expected on port 1 after it.
struct InputCase {
    const char* name;
    SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: the stick instead
    SDL_GameControllerAxis axis;
    // A signed axis position from -32768 to 32767, used only when button is
    // SDL_CONTROLLER_BUTTON_INVALID.
    Sint16 tilt;
    uint8_t expected;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class GamepadInputTest : public GamepadTest, public testing::WithParamInterface<InputCase> {};

TEST_P(GamepadInputTest, ReachesTheButtonOfTheConsolePadInItsPlace) {
    const InputCase& c = GetParam();
    VirtualGamepad pad;
    ASSERT_TRUE(pad.isPlugged()) << SDL_GetError();
    // The new pad is seen only after the window pumps its events.
    window->processMessages();
    // padOn gives the instance of the pad on a port, where 0 is port 1, or -1 when the port is
    // empty.
    ASSERT_EQ(pads->padOn(0), pad.instance());
    EXPECT_EQ(pads->buttons(0), 0);
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
        pad.press(c.button, true);
    } else {
        pad.tilt(c.axis, c.tilt);
    }
    window->processMessages();
    EXPECT_EQ(pads->buttons(0), c.expected);
    EXPECT_EQ(pads->buttons(1), 0) << "no pad on port 2";
}

constexpr auto none = SDL_CONTROLLER_BUTTON_INVALID;
constexpr auto noAxis = SDL_CONTROLLER_AXIS_INVALID;

// Buttons go by place, not by label: SDL's east button B is the console's A, and its south button
// A is the console's B. X, Y and the right stick give nothing. 8000 on the left stick's X gives
// nothing while -8001 on its Y gives Up, so the dead zone's edge lies between those two
// magnitudes.
INSTANTIATE_TEST_SUITE_P(
    Inputs, GamepadInputTest,
    testing::Values(InputCase{"EastIsA", SDL_CONTROLLER_BUTTON_B, noAxis, 0, A},
                    InputCase{"SouthIsB", SDL_CONTROLLER_BUTTON_A, noAxis, 0, B},
                    InputCase{"BackIsSelect", SDL_CONTROLLER_BUTTON_BACK, noAxis, 0, Select},
                    InputCase{"StartIsStart", SDL_CONTROLLER_BUTTON_START, noAxis, 0, Start},
                    InputCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, noAxis, 0, Up},
                    InputCase{"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, noAxis, 0, Down},
                    InputCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, noAxis, 0, Left},
                    InputCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, noAxis, 0, Right},
                    InputCase{"WestIsNothing", SDL_CONTROLLER_BUTTON_X, noAxis, 0, 0},
                    InputCase{"NorthIsNothing", SDL_CONTROLLER_BUTTON_Y, noAxis, 0, 0},
                    InputCase{"StickLeft", none, SDL_CONTROLLER_AXIS_LEFTX, -20000, Left},
                    InputCase{"StickRight", none, SDL_CONTROLLER_AXIS_LEFTX, 20000, Right},
                    InputCase{"StickUp", none, SDL_CONTROLLER_AXIS_LEFTY, -32768, Up},
                    InputCase{"StickDown", none, SDL_CONTROLLER_AXIS_LEFTY, 32767, Down},
                    InputCase{"StickInsideTheDeadZone", none, SDL_CONTROLLER_AXIS_LEFTX, 8000, 0},
                    InputCase{"StickJustOutsideIt", none, SDL_CONTROLLER_AXIS_LEFTY, -8001, Up},
                    InputCase{"RightStickIsNothing", none, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// There are two ports, and pads fill them in the order they appear while a third pad waits. When a
// pad is pulled out, its port goes to the waiting pad and the other port keeps its own pad.
TEST_F(GamepadTest, PadsTakeThePortsInTheOrderTheyArePluggedInAndFreeThemWhenPulledOut) {
    auto first = std::make_unique<VirtualGamepad>();
    auto second = std::make_unique<VirtualGamepad>();
    window->processMessages();
    EXPECT_EQ(pads->padOn(0), first->instance());
    EXPECT_EQ(pads->padOn(1), second->instance());
    first->press(SDL_CONTROLLER_BUTTON_START, true);
    second->press(SDL_CONTROLLER_BUTTON_B, true);
    window->processMessages();
    EXPECT_EQ(pads->buttons(0), Start);
    EXPECT_EQ(pads->buttons(1), A);

    // A third pad waits for a port.
    auto third = std::make_unique<VirtualGamepad>();
    window->processMessages();
    EXPECT_EQ(pads->padOn(0), first->instance());
    EXPECT_EQ(pads->padOn(1), second->instance());

    first.reset();
    window->processMessages();
    EXPECT_EQ(pads->padOn(0), third->instance()) << "the waiting pad takes the freed port";
    EXPECT_EQ(pads->padOn(1), second->instance()) << "the other port keeps its pad";
    // The third pad presses nothing, so the Start held on the first pad is not left behind on port
    // 1.
    EXPECT_EQ(pads->buttons(0), 0);

    third.reset();
    second.reset();
    window->processMessages();
    // Empty ports read -1 and report no buttons.
    EXPECT_EQ(pads->padOn(0), -1);
    EXPECT_EQ(pads->padOn(1), -1);
    EXPECT_EQ(pads->buttons(0), 0);
    EXPECT_EQ(pads->buttons(1), 0);

    // Plugged in again after both ports have emptied, a pad takes the first port.
    auto again = std::make_unique<VirtualGamepad>();
    window->processMessages();
    EXPECT_EQ(pads->padOn(0), again->instance()) << "plugged in again, it drives port 1";
}

}  // namespace
}  // namespace parvex::test
