#pragma once
#include "app/Process.h"

namespace parvex {

// Blocks in sleep and ends the process in exit (flushing standard output first).
class RealProcess final : public IProcess {
public:
    void sleep(uint32_t milliseconds) override;
    [[noreturn]] void exit(int status) override;
};

}  // namespace parvex
