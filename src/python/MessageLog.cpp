#include "python/MessageLog.h"

#include <cstdio>

namespace parvex {

void MessageLog::print(const char* text) {
    if (echo) std::fputs(text, stdout);
    held += text;
    if (held.size() > capacity) {
        // Dropping half at a time keeps the cost of a chatty program linear.
        const std::size_t excess = held.size() - capacity / 2;
        held.erase(0, excess);
        droppedCount += excess;
    }
}

std::string MessageLog::take() {
    std::string out;
    out.swap(held);
    droppedCount = 0;
    return out;
}

}  // namespace parvex
