#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace parvex {

// Collects a machine state as bytes. Every field is written little-endian in its own
// width; a bool is one byte 0 or 1; float and double are their IEEE bit patterns.
// Each unit writes its fields in declaration order; StateReader reads them back the
// same way.
class StateWriter {
public:
    template <typename T>
    void field(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            put(value ? 1u : 0u, 1);
        } else if constexpr (std::is_same_v<T, float>) {
            put(std::bit_cast<uint32_t>(value), 4);
        } else if constexpr (std::is_same_v<T, double>) {
            put(std::bit_cast<uint64_t>(value), 8);
        } else {
            static_assert(std::is_integral_v<T>, "a state field is a number, a flag or a float");
            put(uint64_t(std::make_unsigned_t<T>(value)), sizeof(T));
        }
    }
    void bytes(const uint8_t* data, std::size_t size) {
        const std::size_t at = out.size();
        out.resize(at + size);
        if (size != 0) std::memcpy(out.data() + at, data, size);
    }
    // A block whose length the reader checks against the one it expects.
    void block(const std::vector<uint8_t>& data) {
        field(uint32_t(data.size()));
        bytes(data.data(), data.size());
    }

    const std::vector<uint8_t>& data() const { return out; }
    std::vector<uint8_t>& data() { return out; }

private:
    void put(uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) out.push_back(uint8_t(value >> (8 * i)));
    }

    std::vector<uint8_t> out;
};

}  // namespace parvex
