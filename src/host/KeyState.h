#pragma once
#include <cstdint>

namespace parvex {

// Virtual-key codes of the keys the player reads.
namespace VirtualKey {
enum : int {
    Return = 13, Menu = 18 /* Alt */, Pause = 19,
    Left = 37, Up = 38, Right = 39, Down = 40,
    C = 67, P = 80, V = 86, X = 88, Z = 90,
    F1 = 112, F5 = 116, F7 = 118,
};
}  // namespace VirtualKey

// Keyboard state by virtual-key code, as of the window events processed so far.
// A key is down when the sign bit of the result is set. Only the player reads keys:
// the machine gets their meaning as values (buttons, the reset key).
class IKeyState {
public:
    virtual ~IKeyState() = default;
    virtual int16_t getKeyState(int virtualKey) = 0;
};

inline bool isKeyDown(IKeyState& keys, int virtualKey) { return keys.getKeyState(virtualKey) < 0; }

}  // namespace parvex
