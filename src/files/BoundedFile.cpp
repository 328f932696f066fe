/*
 * Reads a whole regular file into contents, within a byte bound. Each read starts by clearing the
 * previous result. fail empties contents and records the fault and the system error, which reason
 * turns into one line.
 */
#include "files/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace parvex {

bool BoundedFile::fail(Fault fault, int error) {
    // No partial contents are kept after a failure.
    contents.clear();
    failure = fault;
    errorNumber = error;
    return false;
}

bool BoundedFile::read(const std::string& path, std::size_t bound, Excess excess) {
    contents.clear();
    failure = Fault::None;
    errorNumber = 0;
    limit = bound;
    // O_NONBLOCK keeps the open of a pipe that has no writer from waiting.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return fail(Fault::System, errno);

    struct stat info {};
    bool whole = true;
    if (::fstat(descriptor, &info) != 0) {
        whole = fail(Fault::System, errno);
    } else if (S_ISDIR(info.st_mode)) {
        whole = fail(Fault::Directory);
    } else if (!S_ISREG(info.st_mode)) {
        whole = fail(Fault::NotRegular);
    } else if (excess == Excess::Refuse && uint64_t(info.st_size) > bound) {
        whole = fail(Fault::TooLarge);
    } else {
        // One byte past the size shows a file that grew while it was read; a file whose
        // excess is ignored is read up to the bound, whatever its size says.
        const std::size_t wanted = excess == Excess::Refuse ? std::size_t(info.st_size) + 1 : bound;
        // With Refuse and a 10-byte file, 11 bytes are asked for. Getting 11 means the file grew,
        // and Fault::Changed follows; getting 10 keeps all 10.
        contents.resize(excess == Excess::Refuse ? wanted : std::min(wanted, std::size_t(info.st_size)));
        std::size_t got = 0;
        while (got < wanted) {
            // The buffer grows toward the bound when a file holds more than its size said: from a
            // size of 0, it grows first to 4096 bytes, then to 12288.
            if (got == contents.size()) contents.resize(std::min(wanted, 2 * got + 4096));
            const ssize_t n = ::read(descriptor, contents.data() + got, contents.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                whole = fail(Fault::System, errno);
                break;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        if (whole && excess == Excess::Refuse && got == wanted) whole = fail(Fault::Changed);
        if (whole) contents.resize(got);
    }
    ::close(descriptor);
    return whole;
}

std::string BoundedFile::reason() const {
    switch (failure) {
        case Fault::None: return {};
        case Fault::System: return std::strerror(errorNumber);
        case Fault::NotRegular:
        case Fault::Directory: return "not a regular file";
        // limit is the bound of the last read.
        case Fault::TooLarge: return "larger than " + std::to_string(limit) + " bytes";
        case Fault::Changed: return "the file changed while it was read";
    }
    return {};
}

}  // namespace parvex
