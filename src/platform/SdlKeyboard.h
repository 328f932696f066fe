#pragma once
#include <cstdint>

#include "host/Keyboard.h"

namespace parvex {

// The keyboard by SDL key code: the key that types it in the current layout (a
// letter's place follows the layout, as the controller keys always have), down as of
// the events SDL has pumped.
class SdlKeyboard final : public IKeyboard {
public:
    SdlKeyboard();
    // For tests: states indexed by scancode, `count` of them.
    SdlKeyboard(const uint8_t* scancodeStates, int count);

    bool isDown(int code) override;

private:
    const uint8_t* states;
    int count;
};

}  // namespace parvex
