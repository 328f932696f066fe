#pragma once
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace parvex {

// The loading archive: reads back what StateWriter wrote, never past the end. A read
// past it, or a value outside its field's range, fails the reader with a one-line
// reason, and every later read yields zero. A unit's `serialize` runs twice over the
// same bytes: once to check (nothing is stored) and, only when the whole state
// passed, once to apply. So `serialize` stores only through `field`/`block`/`bytes`,
// or behind `applying()`.
class StateReader {
public:
    enum class Mode { Check, Apply };

    // `version` is the format version of the file the bytes came from.
    StateReader(const uint8_t* data, std::size_t size, Mode mode, uint32_t version)
        : data(data), size(size), mode(mode), formatVersion(version) {}

    // The format version being read: a unit whose fields changed between versions
    // reads what this version holds.
    uint32_t version() const { return formatVersion; }

    // Reads a field and stores it when applying. Floats must be finite.
    template <typename T>
    void field(T& target, const char* name) {
        const T value = read<T>(name);
        if (applying()) target = value;
    }
    // The same, for a field that must lie within [lowest, highest].
    template <typename T>
    void field(T& target, std::type_identity_t<T> lowest, std::type_identity_t<T> highest, const char* name) {
        const T value = read<T>(name);
        if (value < lowest || value > highest) fail(name);
        if (applying()) target = value;
    }
    // The same, for a field that holds one of a few values.
    template <typename T>
    void fieldOneOf(T& target, std::initializer_list<std::type_identity_t<T>> allowed, const char* name) {
        const T value = read<T>(name);
        bool known = false;
        for (const T candidate : allowed) known = known || candidate == value;
        if (!known) fail(name);
        if (applying()) target = value;
    }
    // A value the unit stores itself (converted, or only after a check of its own):
    // the one read, whatever `saved` is; zero once the reader has failed.
    template <typename T>
    T value(const T& saved, const char* name) {
        static_cast<void>(saved);
        return read<T>(name);
    }

    // Reads a value without storing it anywhere; zero once the reader has failed.
    template <typename T>
    T read(const char* name) {
        if constexpr (std::is_same_v<T, bool>) {
            const uint64_t raw = take(1);
            if (raw > 1) fail(name);
            return raw == 1;
        } else if constexpr (std::is_same_v<T, float>) {
            const float value = std::bit_cast<float>(uint32_t(take(4)));
            if (std::isfinite(value)) return value;
            fail(name);
            return 0.0f;
        } else if constexpr (std::is_same_v<T, double>) {
            const double value = std::bit_cast<double>(take(8));
            if (std::isfinite(value)) return value;
            fail(name);
            return 0.0;
        } else {
            static_assert(std::is_integral_v<T>, "a state field is a number, a flag or a float");
            return T(std::make_unsigned_t<T>(take(sizeof(T))));
        }
    }

    // `count` bytes into `target` when applying.
    void bytes(uint8_t* target, std::size_t count);
    // A block written by StateWriter::block; its length must be the target's.
    void block(std::vector<uint8_t>& target, const char* name);

    // Fails the reader unless `condition` holds.
    void require(bool condition, const char* name) {
        if (!condition) fail(name);
    }
    // Fails the reader unless every byte was read.
    void expectEnd();

    bool applying() const { return mode == Mode::Apply && reason.empty(); }
    bool failed() const { return !reason.empty(); }
    // Why the reader failed, one line.
    const std::string& failure() const { return reason; }

private:
    uint64_t take(std::size_t count);
    void fail(const char* name);

    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    Mode mode;
    uint32_t formatVersion;
    std::string reason;
};

}  // namespace parvex
