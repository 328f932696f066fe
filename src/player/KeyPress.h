#pragma once
#include "input/KeyState.h"

namespace parvex {

// A key that acts once per press, as F1 does: on the first look that finds it down
// after a look that found it up.
class KeyPress {
public:
    explicit KeyPress(int virtualKey) : key(virtualKey) {}

    bool pressed(IKeyState& keys) {
        const bool down = isKeyDown(keys, key);
        const bool fresh = down && released;
        released = !down;
        return fresh;
    }

private:
    int key;
    bool released = true;
};

}  // namespace parvex
