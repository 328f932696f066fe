// parvex-run: the headless runner. It never opens a window or an audio device and
// never waits before exiting.
#include <cstdio>

#include "runner/Runner.h"
#include "runner/RunnerOptions.h"

#ifndef PARVEX_VERSION
#define PARVEX_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    using namespace parvex;
    RunnerOptions options;
    const ParseResult parsed = parseRunnerOptions(argc, argv, options);
    if (!parsed.ok) {
        std::fprintf(stderr, "parvex-run: %s\n%s", parsed.error.c_str(), runnerUsage);
        return 2;
    }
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
