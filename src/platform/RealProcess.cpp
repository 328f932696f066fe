#include "platform/RealProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace parvex {

void RealProcess::sleep(uint32_t milliseconds) {
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void RealProcess::exit(int status) {
    std::fflush(stdout);
    std::exit(status);
}

}  // namespace parvex
