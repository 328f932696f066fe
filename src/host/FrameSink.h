#pragma once
#include <cstdint>

namespace parvex {

// Where each finished picture goes: 256x240 pixels, 0x00RRGGBB, top-down rows,
// handed over as line 239 ends. The pixels stay as they are until the next frame's
// picture is composed, so a host may keep the pointer rather than copy.
class IFrameSink {
public:
    static constexpr int width = 256;
    static constexpr int height = 240;

    virtual ~IFrameSink() = default;
    virtual void present(const uint32_t* pixels) = 0;
};

}  // namespace parvex
