#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace parvex {

// The saving archive: collects a machine state as bytes. Every field is written
// little-endian in its own width; a bool is one byte 0 or 1; float and double are
// their IEEE bit patterns. It walks the same `serialize` as StateReader, with the
// same calls: the names and ranges there are the reader's, and ignored here.
class StateWriter {
public:
    // `version` is the format version being written.
    explicit StateWriter(uint32_t version) : formatVersion(version) {}
    // The same, writing into `reused` (emptied first): with room enough from an earlier
    // state, saving allocates nothing.
    StateWriter(uint32_t version, std::vector<uint8_t>&& reused) : formatVersion(version), out(std::move(reused)) {
        out.clear();
    }

    uint32_t version() const { return formatVersion; }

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
    template <typename T>
    void field(const T& value, const char*) {
        field(value);
    }
    template <typename T>
    void field(const T& value, std::type_identity_t<T>, std::type_identity_t<T>, const char*) {
        field(value);
    }
    template <typename T>
    void fieldOneOf(const T& value, std::initializer_list<std::type_identity_t<T>>, const char*) {
        field(value);
    }
    // Writes `saved` and gives it back: the reader's `value` gives the one it reads.
    template <typename T>
    T value(const T& saved, const char*) {
        field(saved);
        return saved;
    }

    void bytes(const uint8_t* data, std::size_t size) {
        const std::size_t at = out.size();
        out.resize(at + size);
        if (size != 0) std::memcpy(out.data() + at, data, size);
    }
    // A block whose length the reader checks against the one it expects.
    void block(const std::vector<uint8_t>& data, const char* = nullptr) {
        field(uint32_t(data.size()));
        bytes(data.data(), data.size());
    }

    // Nothing is checked or stored while saving.
    void require(bool, const char*) {}
    static constexpr bool applying() { return false; }

    const std::vector<uint8_t>& data() const { return out; }
    std::vector<uint8_t>& data() { return out; }

private:
    void put(uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) out.push_back(uint8_t(value >> (8 * i)));
    }

    uint32_t formatVersion;
    std::vector<uint8_t> out;
};

}  // namespace parvex
