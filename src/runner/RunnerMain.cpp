// parvex-run: the headless runner. It never opens a window or an audio device and
// never waits before exiting.
#include <signal.h>

#include <csignal>
#include <cstdio>

#include "app/AtomicFile.h"
#include "runner/Runner.h"
#include "runner/RunnerOptions.h"

#ifndef PARVEX_VERSION
#define PARVEX_VERSION "unknown"
#endif

namespace {

// Interrupted, terminated or hung up, the run leaves no temporary file; the signal then
// ends the process as it would have (its default action came back with SA_RESETHAND),
// so the caller sees the same status, 130, 143 or 129.
void removeTemporariesAndEnd(int signal) {
    parvex::AtomicFile::removeTemporaries();
    ::raise(signal);  // delivered as this handler returns
}

void removeTemporariesOnEndingSignals() {
    const int endings[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : endings) sigaddset(&action.sa_mask, signal);
    for (const int signal : endings) {
        struct sigaction previous {};
        // A signal ignored by whoever started the run (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace parvex;
    // Past a file-size limit a write then fails with EFBIG, which the runner reports
    // and cleans up after, instead of the signal ending the process with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
    removeTemporariesOnEndingSignals();
    RunnerOptions options;
    const ParseResult parsed = parseRunnerOptions(argc, argv, options);
    if (!parsed.ok) return reportUsageError(parsed.error);
    if (options.help) {
        std::fputs(runnerUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("parvex-run %s\n", PARVEX_VERSION);
        return 0;
    }
    return runHeadless(options);
}
