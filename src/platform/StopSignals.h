#pragma once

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
};

}  // namespace parvex
