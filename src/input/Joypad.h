#pragma once
#include <cstdint>

namespace parvex {

class Emulator;
class IKeyState;

// One controller port fed from the keyboard: a 1-then-0 write latches the eight
// buttons, and reads return them one bit at a time.
class Joypad {
public:
    explicit Joypad(Emulator& emulator);

    void write(uint8_t value);
    uint8_t read();

    // The strobe and the shift register; the key mapping and source are the host's.
    template <class Archive>
    void serialize(Archive& state) {
        state.field(strobe, 0, 1, "controller strobe");
        state.field(latchedButtons, "controller shift register");
        state.field(readCount, "controller read count");
    }

    int32_t keyCodes[8];
    uint8_t strobe = 0;
    uint8_t latchedButtons = 0;
    uint8_t readCount = 0;
    // Where the keys are read: the host's keyboard unless the headless runner
    // gives this port keys of its own.
    IKeyState* keySource;

private:
    Emulator& emulator;
};

}  // namespace parvex
