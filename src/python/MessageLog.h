#pragma once
#include <cstddef>
#include <string>

#include "host/Console.h"

namespace parvex {

// The machine's messages held for the library's caller instead of printed, and
// optionally echoed to standard output as the programs print them. The log keeps the
// most recent text only: a program that hits an unhandled register every frame must
// not grow it without bound.
class MessageLog final : public IConsole {
public:
    static constexpr std::size_t capacity = 1 << 16;

    void print(const char* text) override;

    // The text printed since the last take, oldest first; empties the log.
    std::string take();
    const std::string& text() const { return held; }
    // Characters dropped from the front since the last take to keep within capacity.
    std::size_t dropped() const { return droppedCount; }

    bool echo = false;

private:
    std::string held;
    std::size_t droppedCount = 0;
};

}  // namespace parvex
