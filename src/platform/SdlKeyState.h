#pragma once
#include <cstdint>

#include "host/KeyState.h"

namespace parvex {

// Keyboard state by virtual-key code, read from SDL's keyboard state, which holds
// the keys as of the events pumped so far (the window's processMessages pumps them
// all after every frame). Letter and digit keys follow the keyboard layout.
class SdlKeyState final : public IKeyState {
public:
    SdlKeyState();
    // Reads `count` key states indexed by SDL scancode instead of SDL's own.
    SdlKeyState(const uint8_t* scancodeStates, int count);

    int16_t getKeyState(int virtualKey) override;

private:
    bool isDown(int scancode) const;

    const uint8_t* states;
    int count;
};

}  // namespace parvex
