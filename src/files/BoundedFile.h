#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace parvex {

// A whole file read into memory without surprises: only a regular file is read,
// opened without blocking (a pipe or device named by mistake never holds the program
// up), and never more than a bound. Serves the cartridge loader, state files, button
// scripts and the player's settings file.
class BoundedFile {
public:
    enum class Fault : uint8_t {
        None,
        System,      // the system's error, error()
        NotRegular,  // a pipe, a device, a socket
        Directory,
        TooLarge,    // larger than the bound, when that refuses it
        Changed,     // grew while it was read
    };
    // What a file larger than the bound gets: refused, or read up to the bound with the
    // rest left unread.
    enum class Excess : uint8_t { Refuse, Ignore };

    // Reads the file at `path`; false with fault() when it cannot.
    bool read(const std::string& path, std::size_t bound, Excess excess = Excess::Refuse);

    std::vector<uint8_t>& bytes() { return contents; }
    Fault fault() const { return failure; }
    int error() const { return errorNumber; }
    // One line: "No such file or directory", "not a regular file", "larger than N
    // bytes", "the file changed while it was read". Callers with their own words for a
    // fault say them instead.
    std::string reason() const;

private:
    bool fail(Fault fault, int error = 0);

    std::vector<uint8_t> contents;
    Fault failure = Fault::None;
    int errorNumber = 0;
    std::size_t limit = 0;
};

}  // namespace parvex
