#pragma once
#include <cstdint>

#include "host/KeyState.h"

namespace parvex {

// Keyboard state by virtual-key code, read from SDL's keyboard state, which holds
// the keys as of the events pumped so far (the window's processMessages pumps them
// all after every frame). Letter, digit and punctuation keys follow the keyboard layout.
class SdlKeyState final : public IKeyState {
public:
    SdlKeyState();
    // Reads `count` key states indexed by SDL scancode instead of SDL's own.
    SdlKeyState(const uint8_t* scancodeStates, int count);

    int16_t getKeyState(int virtualKey) override;

    // The virtual-key code of a key named as SDL names it ("Z", "Up", "Left Shift",
    // "Keypad 8", "F12"; any case; "Comma" and "Semicolon" too), -1 for a name SDL does
    // not know or a key this keyboard state does not read. The left and right Shift,
    // Ctrl and Alt keys are one key each, as are both Enter keys.
    static int virtualKeyNamed(const char* name);

private:
    bool isDown(int scancode) const;

    const uint8_t* states;
    int count;
};

}  // namespace parvex
