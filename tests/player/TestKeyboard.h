#pragma once
// A keyboard for the player's tests: keys held and let go by the test.
#include <cstdint>

#include "host/KeyState.h"

namespace parvex::test {

struct TestKeyboard final : IKeyState {
    bool down[256] = {};
    int16_t getKeyState(int virtualKey) override {
        return (virtualKey >= 0 && virtualKey < 256 && down[virtualKey]) ? int16_t(-32768) : int16_t(0);
    }
    void set(int virtualKey, bool isDown) { down[virtualKey] = isDown; }
};

}  // namespace parvex::test
