#include "cpu/TraceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parvex {

std::FILE* openTraceFile(const char* path) {
    if (path == nullptr) return nullptr;
    // Opening a device can have effects of its own, so anything but a regular file is
    // not even opened.
    struct stat found {};
    if (::lstat(path, &found) == 0 && !S_ISREG(found.st_mode)) return nullptr;
    // O_NOFOLLOW and the check after opening catch a link or pipe put there in
    // between; O_NONBLOCK keeps such a pipe from holding the start-up.
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (descriptor < 0) return nullptr;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    // fdopen's "w" does not truncate: the file keeps what it holds.
    std::FILE* file = ::fdopen(descriptor, "w");
    if (file == nullptr) ::close(descriptor);
    return file;
}

}  // namespace parvex
