/*
 * Copies bytes 0x20 to 0x7E as they are and writes every other byte as \x and two lowercase hex
 * digits, so a tab becomes \x09.
 */
#include "player/Printable.h"

#include <cstdint>

namespace parvex {

std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        const auto byte = uint8_t(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

}  // namespace parvex
