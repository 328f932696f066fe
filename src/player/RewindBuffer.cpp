/*
 * Keeps a run of same-sized machine states within one budget: the newest whole in newestState,
 * each older one as an XOR record in the ring `bytes`, with `records` holding each record's place.
 * push encodes the old newest against the incoming state into scratch and stores it, dropping the
 * oldest records to make room. pop applies the newest record to newestState, which turns it back
 * into the state before. Records are written one after another around the ring, so the oldest
 * always lie just ahead of where the next one goes. layOut runs whenever the size of the states
 * changes; it sizes everything from the budget and discards all held states.
 */
#include "player/RewindBuffer.h"

#include <algorithm>
#include <cstring>

namespace parvex {

namespace {

// Unchanged bytes shorter than this stay inside a run of changed ones: a run costs
// up to two length bytes, no more than it saves.
constexpr std::size_t shortestGap = 4;

// Writes value seven bits at a time, lowest first, with the top bit set on every byte but the
// last. For example, 300 becomes 0xAC 0x02. Returns the number of bytes written.
std::size_t putLength(uint8_t* out, std::size_t value) {
    std::size_t n = 0;
    do {
        uint8_t byte = uint8_t(value & 0x7F);
        value >>= 7;
        if (value != 0) byte |= 0x80;
        out[n++] = byte;
    } while (value != 0);
    return n;
}

// False at the end of the record or on a length that does not fit.
bool getLength(const uint8_t* in, std::size_t size, std::size_t& at, std::size_t& value) {
    value = 0;
    // A length takes at most five bytes, which is 35 bits; if a fifth byte still has its top bit
    // set, the record cannot be read.
    for (int shift = 0; shift < 35; shift += 7) {
        if (at >= size) return false;
        const uint8_t byte = in[at++];
        value |= std::size_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

// There is always at least one record slot, so a maxStates of 0 still keeps one difference when
// the budget allows it.
RewindBuffer::RewindBuffer(std::size_t budgetBytes, std::size_t maxStates)
    : budget(budgetBytes), recordLimit(std::max<std::size_t>(1, maxStates)) {}

std::size_t RewindBuffer::memoryBytes() const {
    return newestState.capacity() + scratch.capacity() + byteCapacity + records.capacity() * sizeof(Record);
}

std::size_t RewindBuffer::storedBytes() const {
    std::size_t stored = hasNewest ? newestLength : 0;
    for (std::size_t i = 0; i < recordCount; ++i) stored += records[(first + i) % records.size()].size;
    return stored;
}

// Example: a 10000-byte state needs fixed = 10000 + 10026 = 20026 bytes. A budget at or below that
// leaves no record slots, so only the newest state is kept and nothing is encoded.
void RewindBuffer::layOut(std::size_t stateSize) {
    clear();
    // The worst difference: every byte changed, plus its run lengths.
    const std::size_t worstRecord = stateSize + 2 * 5 + 16;
    const std::size_t fixed = stateSize + worstRecord;
    std::size_t recordSlots = recordLimit;
    const std::size_t perRecord = sizeof(Record) + 8;
    if (budget <= fixed) {
        recordSlots = 0;
    } else if ((budget - fixed) / perRecord < recordSlots) {
        recordSlots = (budget - fixed) / perRecord;
    }
    // The old blocks are released before the new ones are taken, so the two together never exceed
    // the budget.
    std::vector<uint8_t>().swap(newestState);
    std::vector<uint8_t>().swap(scratch);
    bytes.reset();
    byteCapacity = 0;
    std::vector<Record>().swap(records);
    newestState.resize(stateSize);
    if (recordSlots == 0) return;
    scratch.resize(worstRecord);
    records.resize(recordSlots);
    byteCapacity = budget - fixed - recordSlots * sizeof(Record);
    bytes.reset(new uint8_t[byteCapacity]);
}

void RewindBuffer::clear() {
    first = 0;
    recordCount = 0;
    hasNewest = false;
    newestLength = 0;
}

void RewindBuffer::dropOldest() {
    first = (first + 1) % records.size();
    --recordCount;
}

// Example: in a 10-byte state, bytes 2, 4 and 9 differ. The single equal byte at 3 stays inside
// the run, while the four equal bytes at 5-8 end it, giving (2, 3, three XOR bytes) then (4, 1,
// one byte). Because the record holds XORs, applying it to the newer state gives the older one.
std::size_t RewindBuffer::encode(const uint8_t* older, const uint8_t* newer, std::size_t size) {
    uint8_t* out = scratch.data();
    std::size_t length = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t unchangedStart = at;
        while (at < size && older[at] == newer[at]) ++at;
        if (at == size) break;
        const std::size_t changedStart = at;
        // One past the last changed byte before shortestGap unchanged ones (or the end).
        std::size_t changedEnd = at;
        while (at < size) {
            if (older[at] != newer[at]) {
                changedEnd = ++at;
            } else if (at + 1 - changedEnd >= shortestGap) {
                break;
            } else {
                ++at;
            }
        }
        at = changedEnd;
        length += putLength(out + length, changedStart - unchangedStart);
        length += putLength(out + length, changedEnd - changedStart);
        for (std::size_t i = changedStart; i < changedEnd; ++i) out[length++] = uint8_t(older[i] ^ newer[i]);
    }
    return length;
}

void RewindBuffer::apply(const uint8_t* record, std::size_t recordSize, uint8_t* state, std::size_t size) {
    std::size_t at = 0;
    std::size_t position = 0;
    while (at < recordSize) {
        std::size_t same = 0;
        std::size_t changed = 0;
        if (!getLength(record, recordSize, at, same) || !getLength(record, recordSize, at, changed)) return;
        // A length that runs past the end of the state or of the record stops applying at that
        // point.
        if (same > size - position || changed > size - position - same || changed > recordSize - at) return;
        position += same;
        for (std::size_t i = 0; i < changed; ++i) state[position + i] ^= record[at + i];
        position += changed;
        at += changed;
    }
}

void RewindBuffer::store(const uint8_t* data, std::size_t size, uint16_t tag) {
    // The difference is larger than the whole ring: every older state goes, and push keeps only
    // the newest.
    if (size > byteCapacity) {
        // No room for any older state.
        while (recordCount > 0) dropOldest();
        return;
    }
    if (recordCount == records.size()) dropOldest();
    std::size_t start = 0;
    if (recordCount > 0) {
        const Record& last = records[(first + recordCount - 1) % records.size()];
        start = last.offset + last.size;
    }
    if (start + size > byteCapacity) {
        // The records between here and the end are the oldest: they go before the
        // write wraps to the start.
        while (recordCount > 0 && records[first].offset >= start) dropOldest();
        start = 0;
    }
    while (recordCount > 0 && records[first].offset >= start && records[first].offset < start + size) dropOldest();
    std::memcpy(bytes.get() + start, data, size);
    records[(first + recordCount) % records.size()] = Record{start, uint32_t(size), tag};
    ++recordCount;
}

void RewindBuffer::push(const uint8_t* state, std::size_t size, uint16_t tag) {
    if (size != newestState.size()) layOut(size);
    // The state that was newest becomes a difference from the new one, where there is room.
    if (hasNewest && !records.empty()) {
        const std::size_t length = encode(newestState.data(), state, size);
        // The record carries the old newest's tag, so each tag stays with its own state.
        store(scratch.data(), length, newestTagValue);
    }
    if (size > 0) std::memcpy(newestState.data(), state, size);
    newestLength = size;
    newestTagValue = tag;
    hasNewest = true;
}

bool RewindBuffer::pop() {
    if (!hasNewest) return false;
    if (recordCount == 0) {
        // Only the newest state is held, so popping it leaves the buffer empty.
        clear();
        return true;
    }
    const Record& last = records[(first + recordCount - 1) % records.size()];
    // XOR with the newest record turns the newest state into the one pushed before it. The length
    // stays the same, since all held states share one size.
    apply(bytes.get() + last.offset, last.size, newestState.data(), newestLength);
    newestTagValue = last.tag;
    --recordCount;
    return true;
}

}  // namespace parvex
