#include "input/Joypad.h"

#include "app/Emulator.h"

namespace parvex {

Joypad::Joypad(Emulator& emulator)
    : keyCodes{VirtualKey::Z, VirtualKey::X, VirtualKey::C, VirtualKey::V,
               VirtualKey::Up, VirtualKey::Down, VirtualKey::Left, VirtualKey::Right},
      keySource(&emulator.host.keys),
      emulator(emulator) {}

void Joypad::write(uint8_t value) {
    const uint8_t bit = value & 1;
    if (strobe == 1 && bit == 0) {
        latchedButtons = 0;
        for (int i = 0; i < 8; ++i)
            if (isKeyDown(*keySource, keyCodes[i])) latchedButtons |= uint8_t(1u << i);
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
