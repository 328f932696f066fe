/*
 * Implements bounds-checked reads over a state payload. Each read first checks for an earlier
 * failure, so after the first fault nothing more is consumed and later reads give zero. Only the
 * first reason is kept.
 */
#include "state/StateReader.h"

#include <cstring>

namespace parvex {

uint64_t StateReader::take(std::size_t count) {
    if (failed()) return 0;
    // Comparing size - position avoids overflowing position + count; position never exceeds size.
    if (size - position < count) {
        reason = "the state ends early";
        position = size;
        return 0;
    }
    uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= uint64_t(data[position + i]) << (8 * i);
    position += count;
    return value;
}

void StateReader::fail(const char* name) {
    if (failed()) return;
    reason = std::string("the state holds an impossible ") + name;
}

void StateReader::bytes(uint8_t* target, std::size_t count) {
    if (failed()) return;
    if (size - position < count) {
        reason = "the state ends early";
        position = size;
        return;
    }
    // In Check mode the bytes are only skipped, leaving target untouched.
    if (applying() && count != 0) std::memcpy(target, data + position, count);
    position += count;
}

void StateReader::block(std::vector<uint8_t>& target, const char* name) {
    const uint32_t length = read<uint32_t>(name);
    if (failed()) return;
    // For example, an 8192-byte target with a stored length of 4096 fails, and nothing is copied.
    if (length != target.size()) {
        fail(name);
        return;
    }
    bytes(target.data(), target.size());
}

void StateReader::expectEnd() {
    // Reports trailing bytes only when no earlier reason was set.
    if (!failed() && position != size) reason = "the state has bytes past its end";
}

}  // namespace parvex
