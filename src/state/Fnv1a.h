#pragma once
#include <cstddef>
#include <cstdint>

namespace parvex {

inline constexpr uint64_t fnv1aOffset = 0xCBF29CE484222325ull;
inline constexpr uint64_t fnv1aPrime = 0x100000001B3ull;

// FNV-1a 64 of `size` bytes, continuing from `hash`. Each step is a bijection of the
// running hash, so any one changed byte changes the result.
inline uint64_t fnv1a64(const uint8_t* data, std::size_t size, uint64_t hash = fnv1aOffset) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * fnv1aPrime;
    return hash;
}

}  // namespace parvex
