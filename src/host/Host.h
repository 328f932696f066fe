#pragma once
#include "host/AudioStream.h"
#include "host/Clock.h"
#include "host/Console.h"
#include "host/FrameSink.h"

namespace parvex {

// The services of the machine the emulator runs on. The player hands in SDL, OpenAL
// and the system clock; the headless runner and the tests their own. The machine
// reads no keys here: its hosts set the controller ports' buttons as values.
struct Host {
    IClock& clock;
    IFrameSink& screen;
    IAudioStream& audio;
    IConsole& console;
    // File the processor creates empty at start-up; null creates none.
    const char* traceFilePath = nullptr;
};

}  // namespace parvex
