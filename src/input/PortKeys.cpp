/*
 * A key reads as down when the keyboard holds it or when a held gamepad button is read through it.
 * For example, with bit 0 held and keyCodes[0] equal to Z, Z reads -32768.
 */
#include "input/PortKeys.h"

namespace parvex {

PortKeys::PortKeys(IKeyState& keyboard, const int32_t (&keyCodes)[8]) : keyboard(keyboard), keyCodes(keyCodes) {}

int16_t PortKeys::getKeyState(int virtualKey) {
    const int16_t state = keyboard.getKeyState(virtualKey);
    if (state < 0 || held == 0) return state;
    for (int button = 0; button < 8; ++button) {
        if (keyCodes[button] == virtualKey && (held >> button & 1) != 0) return int16_t(-32768);
    }
    return state;
}

}  // namespace parvex
