#include "app/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

namespace parvex {

namespace {

// The temporary files that exist, for removeTemporaries: slots set and cleared whole,
// so a signal handler sees either a name or nothing. A file past the last slot is
// still removed on every other way out.
std::atomic<const char*> temporaries[32];
static_assert(std::atomic<const char*>::is_always_lock_free, "a signal handler reads the slots");

void remember(const char* path) {
    for (auto& slot : temporaries) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path)) return;
    }
}

void forget(const char* path) {
    for (auto& slot : temporaries) {
        const char* expected = path;
        if (slot.compare_exchange_strong(expected, nullptr)) return;
    }
}

// Blocks every signal for its lifetime: a file created and not yet remembered has no
// one to remove it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous;
};

// The reason a target that is not a regular file is not written.
std::string notRegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISFIFO(mode)) return "not a regular file (a named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    return "not a regular file";
}

constexpr char temporarySuffix[] = ".tmp-XXXXXX";

// The mkstemp template for `target`: its name and the suffix, the name shortened (at a
// character boundary) when both together would pass the directory's name length limit.
std::vector<char> temporaryTemplate(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    const std::size_t leafStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, leafStart);
    long nameMax = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const std::size_t suffixLength = sizeof temporarySuffix - 1;
    std::size_t leafLength = target.size() - leafStart;
    if (leafLength + suffixLength > std::size_t(nameMax) && std::size_t(nameMax) > suffixLength) {
        leafLength = std::size_t(nameMax) - suffixLength;
        // Not in the middle of a UTF-8 sequence: continuation bytes are 10xxxxxx.
        while (leafLength > 1 && (uint8_t(target[leafStart + leafLength]) & 0xC0) == 0x80) --leafLength;
    }
    std::vector<char> name(target.begin(), target.begin() + std::ptrdiff_t(leafStart + leafLength));
    name.insert(name.end(), temporarySuffix, temporarySuffix + sizeof temporarySuffix);
    return name;
}

}  // namespace

bool followSymbolicLinks(std::string& path, int& error) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) {
            error = errno;
            return false;
        }
        if (std::size_t(length) == sizeof target) {
            error = ENAMETOOLONG;
            return false;
        }
        std::string next(target, std::size_t(length));
        if (next.empty()) {
            error = ENOENT;
            return false;
        }
        const std::size_t slash = path.find_last_of('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    error = ELOOP;
    return false;
}

AtomicFile::AtomicFile(std::string path, Targets targets) : path_(std::move(path)), targets(targets) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open() {
    std::string finalPath = path_;
    int linkError = 0;
    if (!followSymbolicLinks(finalPath, linkError)) return fail(linkError);
    struct stat target {};
    const bool exists = ::stat(finalPath.c_str(), &target) == 0;
    // Only a name not there yet may be created (not one too long, or in a directory out of reach).
    if (!exists && errno != ENOENT) return fail(errno);
    if (exists && !S_ISREG(target.st_mode)) {
        if (targets == Targets::RegularFiles) return fail(notRegularFile(target.st_mode));
        // A device, pipe or terminal cannot be replaced by a rename (and must not be:
        // /dev/null stays a device). Such a target is written directly, still checked.
        direct = true;
        descriptor = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return descriptor >= 0 || fail(errno);
    }
    // mkstemp creates the file exclusively with mode 0600; the replaced file's mode, or
    // the usual one, is given back below.
    std::vector<char> name = temporaryTemplate(finalPath);
    {
        SignalsHeld held;
        descriptor = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor < 0) return fail(errno);
        temporaryPath = name.data();
        remember(temporaryPath.c_str());
    }
    renameTarget = finalPath;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = exists ? target.st_mode & 0777 : 0666 & ~mask;
    if (::fchmod(descriptor, mode) != 0) return fail(errno);
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (failed()) return false;
    if (descriptor < 0) return fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

bool AtomicFile::writeAt(uint64_t offset, const void* data, std::size_t size) {
    if (failed()) return false;
    if (descriptor < 0) return fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size, off_t(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        bytes += written;
        offset += uint64_t(written);
        size -= std::size_t(written);
    }
    return true;
}

bool AtomicFile::finish() {
    if (failed()) return false;
    if (finished) return true;
    if (descriptor < 0) return fail(EBADF);
    const int closing = descriptor;
    descriptor = -1;
    if (!direct && ::fsync(closing) != 0) {
        const int error = errno;
        ::close(closing);
        return fail(error);
    }
    if (::close(closing) != 0) return fail(errno);
    finished = true;
    return true;
}

bool AtomicFile::commit() {
    if (!finish()) return false;
    if (direct) return true;
    if (temporaryPath.empty()) return fail(EBADF);
    if (::rename(temporaryPath.c_str(), renameTarget.c_str()) != 0) return fail(errno);
    forget(temporaryPath.c_str());
    temporaryPath.clear();
    return true;
}

void AtomicFile::discard() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (!temporaryPath.empty()) {
        ::unlink(temporaryPath.c_str());
        forget(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

void AtomicFile::removeTemporaries() {
    for (auto& slot : temporaries) {
        const char* path = slot.exchange(nullptr);
        if (path != nullptr) ::unlink(path);
    }
}

bool AtomicFile::fail(int errorNumber) { return fail(std::string(std::strerror(errorNumber))); }

bool AtomicFile::fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    discard();
    return false;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error) {
    AtomicFile file(path);
    const bool written = file.open() && file.write(data, size) && file.commit();
    if (!written) error = file.error();
    return written;
}

}  // namespace parvex
