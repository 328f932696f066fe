#pragma once
#include <cstdint>

namespace parvex {

// SIGINT and SIGTERM noted instead of ending the process at once, so that the player
// leaves its frame loop and releases the window and the sound device first. The
// handler only records the signal: nothing else is safe inside it.
class StopSignals {
public:
    // Takes over both signals for the rest of the process.
    static void install();
    // The caught signal, 0 while none came.
    static int caught();
    // The status a shell reports for a process ended by the caught signal (128 + its
    // number), or -1 while none came.
    static int exitStatus();
    // Sleeps this long, or less once a stop signal has come.
    static void sleep(uint32_t milliseconds);
};

}  // namespace parvex
