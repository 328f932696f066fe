#pragma once
#include <cstdint>

#include "app/Process.h"

namespace parvex {

// The runner's process: it waits for nothing, and an exit the machine asks for ends
// the run instead of the process. The processor stops where it is; the runner finishes
// the frame, discards its unfinished output files and closes its console, then returns
// the status.
class DeferredExitProcess final : public IProcess {
public:
    void sleep(uint32_t) override {}
    void exit(int status) override {
        if (requested) return;
        requested = true;
        requestedStatus = status;
    }

    bool exitRequested() const { return requested; }
    int status() const { return requestedStatus; }

private:
    bool requested = false;
    int requestedStatus = 0;
};

}  // namespace parvex
