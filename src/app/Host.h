#pragma once
#include "app/Clock.h"
#include "app/Console.h"
#include "app/Process.h"
#include "apu/AudioStream.h"
#include "input/KeyState.h"
#include "window/DrawingContext.h"

namespace parvex {

// The services of the machine the emulator runs on. The player hands in SDL, OpenAL
// and the system clock; the headless runner and the tests their own.
struct Host {
    IClock& clock;
    IProcess& process;
    IKeyState& keys;
    IGraphics& graphics;
    IAudioStream& audio;
    IConsole& console;
    // File the processor creates empty at start-up; null creates none.
    const char* traceFilePath = nullptr;
};

}  // namespace parvex
