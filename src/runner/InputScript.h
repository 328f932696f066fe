#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace parvex {

class HeldKeys;

// A button script: from frame F on, port P holds these buttons (a bit per button,
// in controller order A, B, Select, Start, Up, Down, Left, Right).
class InputScript {
public:
    struct Change {
        uint64_t frame;
        int port;  // 1 or 2
        uint8_t buttons;
    };

    // The largest script read: a regular file of at most this many bytes.
    static constexpr uint64_t largestScript = 16u << 20;

    // Reads the script, a regular file up to largestScript bytes; on failure returns
    // false with a one-line reason.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& name, std::string& error);

    // Sets the keys of both ports for the start of `frame`.
    void apply(uint64_t frame, HeldKeys& port1, HeldKeys& port2);

    const std::vector<Change>& changes() const { return script; }

private:
    std::vector<Change> script;
    std::size_t next = 0;
};

}  // namespace parvex
