// parvex-run: the headless runner. It never opens a window or an audio device and
// never waits before exiting.
#include <csignal>
#include <cstdio>

#include "runner/Runner.h"
#include "runner/RunnerOptions.h"

#ifndef PARVEX_VERSION
#define PARVEX_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    using namespace parvex;
    // Past a file-size limit a write then fails with EFBIG, which the runner reports
    // and cleans up after, instead of the signal ending the process with a partial file.
    std::signal(SIGXFSZ, SIG_IGN);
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
