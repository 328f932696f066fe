#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/RewindBuffer.h"

namespace parvex {

class Machine;

// Rewinding a running machine: before each frame it plays, the player keeps the
// machine as it is (and the buttons the frame is played with); a step back leaves the
// machine exactly as it was before the last frame kept, and shows that point's
// picture by playing the frame before it once more. N steps back equal loading the
// state saved N frames ago.
class Rewinder {
public:
    // The memory the kept frames may take: at least half a minute of any cartridge.
    static constexpr std::size_t budget = 64u << 20;

    explicit Rewinder(Machine& machine, std::size_t budgetBytes = budget);

    // Before a frame played with these buttons (port 1 in the low byte).
    void keep(uint8_t port1, uint8_t port2);
    // One frame back; false when no frame is kept. The frame shown is played at the
    // machine's pace, with the sound as the caller set it.
    bool stepBack();
    // The machine as the last step back left it, as a state.
    const std::vector<uint8_t>& lastState() const { return target; }
    std::size_t framesKept() const { return kept.count(); }
    std::size_t memoryBytes() const { return kept.memoryBytes(); }
    std::size_t storedBytes() const { return kept.storedBytes(); }
    void clear() { kept.clear(); }

private:
    Machine& machine;
    RewindBuffer kept;
    std::vector<uint8_t> state;
    std::vector<uint8_t> target;
};

}  // namespace parvex
