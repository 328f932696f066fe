#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Console.h"

namespace parvex {

// parvex-run's console. Messages go to standard output as the player prints them,
// until the same message has been printed `printedRepeats` times; its later repeats
// are only counted, and `printSummary` closes the run with one line for each message
// that had repeats held back, in the order the messages first appeared:
//   ... repeated N more times: TEXT
// TEXT is the message without its final line feed, any other line feed shown as \n.
class RunnerConsole final : public IConsole {
public:
    static constexpr uint64_t printedRepeats = 100;
    // Distinct messages counted; the machine's messages are a small fixed set, and a
    // message beyond this is printed every time rather than grow the table.
    static constexpr std::size_t countedMessages = 4096;

    explicit RunnerConsole(std::FILE* out = stdout) : out(out) {}

    void print(const char* text) override;
    void printSummary();

private:
    struct Message {
        std::string text;
        uint64_t printed = 0;
        uint64_t heldBack = 0;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::FILE* out;
    std::vector<Message> messages;  // in order of first appearance
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> index;
    bool atLineStart = true;
};

}  // namespace parvex
