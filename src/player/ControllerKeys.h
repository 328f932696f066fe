#pragma once
#include <cstdint>

#include "host/KeyState.h"

namespace parvex {

class IGamepads;

// The keyboard's controller: both ports read the same eight keys, in the order a port
// reads its buttons (A, B, Select, Start, Up, Down, Left, Right).
inline constexpr int controllerKeys[8] = {VirtualKey::Z,  VirtualKey::X,    VirtualKey::C,    VirtualKey::V,
                                          VirtualKey::Up, VirtualKey::Down, VirtualKey::Left, VirtualKey::Right};

// The buttons the keyboard holds, bit i for controllerKeys[i].
uint8_t keyboardButtons(IKeyState& keys);

// What each port holds: the keyboard's buttons together with those of the gamepad on
// that port (port 1 asked first); either holds a button down.
struct PortButtons {
    uint8_t port1 = 0;
    uint8_t port2 = 0;
};
PortButtons heldButtons(IKeyState& keys, IGamepads* gamepads);

}  // namespace parvex
