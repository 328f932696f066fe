#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace parvex {

// A button script: from frame F on, port P holds these buttons (a bit per button,
// in controller order A, B, Select, Start, Up, Down, Left, Right). Before frame F the
// machine may also be reset ("F reset") or a state loaded ("F state BASE64"), as the
// player's recordings note them.
class InputScript {
public:
    struct Change {
        uint64_t frame;
        int port;  // 1 or 2
        uint8_t buttons;
    };
    struct Event {
        enum class Kind { Reset, LoadState };
        uint64_t frame;
        Kind kind;
        std::vector<uint8_t> state;
        // "SCRIPT:LINE", for a state the machine refuses.
        std::string where;
    };

    // The largest script read: a regular file of at most this many bytes.
    static constexpr uint64_t largestScript = 16u << 20;

    // Reads the script, a regular file up to largestScript bytes; on failure returns
    // false with a one-line reason.
    bool load(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& name, std::string& error);

    // Sets what both ports hold for the start of `frame` (a byte per port, as above).
    void apply(uint64_t frame, uint8_t& port1, uint8_t& port2);

    // The next reset or state due at the start of `frame`, in the script's order, each
    // once; null when there is none (left).
    const Event* nextEvent(uint64_t frame);

    const std::vector<Change>& changes() const { return script; }
    const std::vector<Event>& events() const { return marks; }

private:
    std::vector<Change> script;
    std::size_t next = 0;
    std::vector<Event> marks;
    std::size_t nextMark = 0;
};

}  // namespace parvex
