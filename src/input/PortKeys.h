#pragma once
#include <cstdint>

#include "input/KeyState.h"

namespace parvex {

// The keys one controller port reads: the keyboard's, with the buttons of the gamepad
// on that port pressing the keys the port reads for them. A button and its key act
// alike, and either holds the button down.
class PortKeys final : public IKeyState {
public:
    // `keyCodes` are the port's eight keys in reading order (Joypad::keyCodes).
    PortKeys(IKeyState& keyboard, const int32_t (&keyCodes)[8]);

    // Bit i held: the button read through keyCodes[i].
    void holdButtons(uint8_t buttons) { held = buttons; }
    int16_t getKeyState(int virtualKey) override;

private:
    IKeyState& keyboard;
    const int32_t (&keyCodes)[8];
    uint8_t held = 0;
};

}  // namespace parvex
