#pragma once
#include <cstdint>

namespace parvex {

// The gamepads plugged into the controller ports, as the buttons they hold; the player
// joins them with its keyboard's.
class IGamepads {
public:
    virtual ~IGamepads() = default;
    // Port 0 or 1; bit i is the button a port reads i-th: A, B, Select, Start, Up,
    // Down, Left, Right. 0 when no pad drives the port.
    virtual uint8_t buttons(int port) = 0;
};

}  // namespace parvex
