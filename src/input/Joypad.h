#pragma once
#include <cstdint>

namespace parvex {

// One controller port: a 1-then-0 write latches the buttons its controller holds,
// and reads return them one bit at a time.
class Joypad {
public:
    void write(uint8_t value);
    uint8_t read();

    // The strobe and the shift register; what the controller holds is the host's.
    template <class Archive>
    void serialize(Archive& state) {
        state.field(strobe, 0, 1, "controller strobe");
        state.field(latchedButtons, "controller shift register");
        state.field(readCount, "controller read count");
    }

    // The buttons the controller holds now, bit i for A, B, Select, Start, Up, Down,
    // Left, Right; set by the host between frames.
    uint8_t buttons = 0;
    uint8_t strobe = 0;
    uint8_t latchedButtons = 0;
    uint8_t readCount = 0;
};

}  // namespace parvex
