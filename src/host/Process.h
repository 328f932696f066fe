#pragma once
#include <cstdint>

namespace parvex {

// The player's process: the waits that let a person read its last message, and the
// end. The machine itself never waits for a message nor ends the process.
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual void sleep(uint32_t milliseconds) = 0;
    [[noreturn]] virtual void exit(int status) = 0;
};

}  // namespace parvex
