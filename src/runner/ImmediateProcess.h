#pragma once
#include <cstdio>
#include <cstdlib>

#include "app/Process.h"

namespace parvex {

// Ends the process at once without waiting: the headless runner's exits.
class ImmediateProcess final : public IProcess {
public:
    void sleep(uint32_t) override {}
    [[noreturn]] void exit(int status) override {
        std::fflush(stdout);
        std::exit(status);
    }
};

}  // namespace parvex
