#pragma once

namespace parvex {

// A key that acts once per press, as F1's soft reset does: true on the first look
// that finds it down after a look that found it up. `released` is the latch, true
// before the first look.
inline bool pressedOnce(bool down, bool& released) {
    const bool fresh = down && released;
    released = !down;
    return fresh;
}

}  // namespace parvex
