#pragma once
#include "apu/AudioStream.h"
#include "platform/Clock.h"
#include "platform/DrawingContext.h"
#include "platform/KeyState.h"
#include "platform/Process.h"

namespace parvex {

// The services of the machine the emulator runs on. The real program hands in
// SDL, OpenAL and the system clock; the headless runner and the tests their own.
struct Host {
    IClock& clock;
    IProcess& process;
    IKeyState& keys;
    IGraphics& graphics;
    IAudioStream& audio;
    // File the processor creates empty at start-up; null creates none.
    const char* traceFilePath = nullptr;
};

}  // namespace parvex
