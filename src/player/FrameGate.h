#pragma once
#include <cstdint>

#include "host/FrameSink.h"

namespace parvex {

// Passes each frame on to the screen, or holds it back while shut: fast forward shows
// only as many frames as the screen can follow.
class FrameGate final : public IFrameSink {
public:
    explicit FrameGate(IFrameSink& screen) : screen(screen) {}

    void present(const uint32_t* pixels) override {
        if (open) screen.present(pixels);
    }
    void setOpen(bool passing) { open = passing; }

private:
    IFrameSink& screen;
    bool open = true;
};

}  // namespace parvex
