#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace parvex {

// The last states of the machine, newest first out, within a fixed memory budget.
// The newest is held whole; each older one as its difference from the next newer
// one (the bytes that changed, in runs), so a state costs about what changed in a
// frame. When the budget is full the oldest go. Each state carries a 16-bit tag (the
// buttons of the frame that followed it). All memory is taken when the first state
// arrives, and again only if a state of another size does; pushing and popping
// allocate nothing.
class RewindBuffer {
public:
    // `budgetBytes`: everything the buffer holds (states, differences, bookkeeping).
    // `maxStates`: how many it keeps at most.
    explicit RewindBuffer(std::size_t budgetBytes, std::size_t maxStates = 60 * 60 * 10);

    // Keeps `size` bytes as the newest state. A state larger than the budget allows is
    // kept alone.
    void push(const uint8_t* state, std::size_t size, uint16_t tag);
    // Drops the newest state; the one before becomes the newest. False when empty.
    bool pop();
    void clear();

    std::size_t count() const { return recordCount + (hasNewest ? 1 : 0); }
    bool empty() const { return !hasNewest; }
    // The newest state, whole, and its tag; only while not empty.
    const uint8_t* newest() const { return newestState.data(); }
    std::size_t newestSize() const { return newestLength; }
    uint16_t newestTag() const { return newestTagValue; }
    // What the buffer has taken from memory (its capacities), at most the budget.
    std::size_t memoryBytes() const;
    // What the states held take of it: the newest whole and the differences.
    std::size_t storedBytes() const;

private:
    struct Record {
        std::size_t offset;
        uint32_t size;
        uint16_t tag;
    };

    void layOut(std::size_t stateSize);
    void dropOldest();
    void store(const uint8_t* bytes, std::size_t size, uint16_t tag);
    // The difference older XOR newer as runs: (unchanged count, changed count, bytes).
    std::size_t encode(const uint8_t* older, const uint8_t* newer, std::size_t size);
    static void apply(const uint8_t* record, std::size_t recordSize, uint8_t* state, std::size_t size);

    std::size_t budget;
    std::size_t recordLimit;
    std::vector<uint8_t> newestState;
    std::size_t newestLength = 0;
    uint16_t newestTagValue = 0;
    std::vector<uint8_t> scratch;
    // The differences, in a ring. Taken from memory as it is written, not all at once:
    // the block is left uninitialised.
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t byteCapacity = 0;
    std::vector<Record> records;
    // Oldest record and count in the ring of `records`.
    std::size_t first = 0;
    std::size_t recordCount = 0;
    bool hasNewest = false;
};

}  // namespace parvex
