#pragma once
#include <cstdint>
#include <string>

namespace parvex {

// Why the machine could not do what it was asked: a kind its hosts act on, and one
// line for people. Where a file is involved the text names it: "game.nes: No such
// file or directory", "game.nes: not an iNES image". No kind means nothing went wrong.
struct Reason {
    enum class Kind : uint8_t {
        None,
        UnreadableFile,     // the image's file could not be opened or read
        NotAnImage,         // not an iNES image this machine can hold
        UnsupportedMapper,  // "unsupported mapper 5"
        InvalidOpcode,      // the processor met an opcode it has no instruction for
    };

    Kind kind = Kind::None;
    std::string text;

    explicit operator bool() const { return kind != Kind::None; }
};

// What the programs print on standard output when they refuse an image.
inline constexpr const char* refusedImageMessage = "Invalid ROM file! Shutting down...\n";

// What the programs print for an unsupported mapper, before their own ending.
inline std::string unsupportedMapperMessage(uint32_t mapperNumber) {
    return "Sorry! Unsupported mapper #" + std::to_string(mapperNumber);
}

}  // namespace parvex
