#pragma once
#include "platform/KeyState.h"

namespace parvex {

// Placeholder until the SDL layer lands.
class SdlKeyState final : public IKeyState {
public:
    int16_t getKeyState(int) override { return 0; }
};

}  // namespace parvex
