#pragma once
#include "platform/RenderWindow.h"
#include "platform/StopSignals.h"
#include "player/StopRequest.h"

namespace parvex {

// The player ends on SIGINT or SIGTERM (as a shell reports a process those signals
// ended: 130, 143) and, with status 0, when its window is closed.
class CloseOrSignalStop final : public IStopRequest {
public:
    explicit CloseOrSignalStop(RenderWindow& window) : window(window) {}

    int exitStatus() override {
        const int signalled = StopSignals::exitStatus();
        if (signalled >= 0) return signalled;
        return window.closeRequested() ? 0 : -1;
    }

private:
    RenderWindow& window;
};

}  // namespace parvex
