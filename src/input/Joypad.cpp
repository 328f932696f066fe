/*
 * A strobe falling from 1 to 0 copies the held buttons into the shift register. Each read then
 * returns the next low bit with 0x40 set; after eight reads, only 0x40.
 */
#include "input/Joypad.h"

namespace parvex {

void Joypad::write(uint8_t value) {
    const uint8_t bit = value & 1;
    if (strobe == 1 && bit == 0) {
        latchedButtons = buttons;
        readCount = 0;
    }
    strobe = bit;
}

uint8_t Joypad::read() {
    if (readCount >= 8) {
        ++readCount;
        return 0x40;
    }
    const uint8_t bit = latchedButtons & 1;
    latchedButtons >>= 1;
    ++readCount;
    return bit | 0x40;
}

}  // namespace parvex
