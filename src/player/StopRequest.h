#pragma once

namespace parvex {

// Whether the player should end, and with which exit status.
class IStopRequest {
public:
    virtual ~IStopRequest() = default;
    // The status to end with once the program is asked to end, -1 until then.
    virtual int exitStatus() = 0;
};

}  // namespace parvex
