/*
 * Reads the fixed keyboard layout in controllerKeys into one button byte and or-s it into both
 * ports, each port also taking its own gamepad's buttons.
 */
#include "player/ControllerKeys.h"

#include "host/Gamepads.h"

namespace parvex {

uint8_t keyboardButtons(IKeyState& keys) {
    uint8_t held = 0;
    for (int button = 0; button < 8; ++button)
        if (isKeyDown(keys, controllerKeys[button])) held |= uint8_t(1u << button);
    return held;
}

PortButtons heldButtons(IKeyState& keys, IGamepads* gamepads) {
    const uint8_t keyboard = keyboardButtons(keys);
    // Without gamepads, both ports get the same keyboard byte.
    if (gamepads == nullptr) return {keyboard, keyboard};
    const uint8_t first = gamepads->buttons(0);
    const uint8_t second = gamepads->buttons(1);
    return {uint8_t(keyboard | first), uint8_t(keyboard | second)};
}

}  // namespace parvex
