#include "platform/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <ctime>

namespace parvex {

namespace {

// A signal handler reaches nothing but a flag of this type.
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int number) { caughtSignal = number; }

}  // namespace

void StopSignals::install() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking call returns early, and whoever waits sees the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignals::caught() { return caughtSignal; }

int StopSignals::exitStatus() { return caughtSignal != 0 ? 128 + caughtSignal : -1; }

void StopSignals::sleep(uint32_t milliseconds) {
    if (caught() != 0) return;
    timespec rest{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
        if (caught() != 0) return;
    }
}

}  // namespace parvex
