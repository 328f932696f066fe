#pragma once
#include <cstdio>

namespace parvex {

// Where the machine's own messages go (the reset banner, "CPU HALT!", the
// unhandled-read message and the rest). The player prints them to standard output;
// other hosts may count, keep or silence them.
class IConsole {
public:
    virtual ~IConsole() = default;
    virtual void print(const char* text) = 0;
};

// Standard output, exactly as the messages are written.
class StdoutConsole final : public IConsole {
public:
    void print(const char* text) override { std::fputs(text, stdout); }
};

}  // namespace parvex
