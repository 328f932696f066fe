#pragma once
#include "host/KeyState.h"
#include "input/PressLatch.h"

namespace parvex {

// A key that acts once per press, as F1 does: on the first look that finds it down
// after a look that found it up.
class KeyPress {
public:
    explicit KeyPress(int virtualKey) : key(virtualKey) {}

    bool pressed(IKeyState& keys) { return pressedOnce(isKeyDown(keys, key), released); }

private:
    int key;
    bool released = true;
};

}  // namespace parvex
