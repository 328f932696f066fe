/*
 * Writes a file so that a reader sees either its old contents or the new ones whole. open makes a
 * temporary file beside the target, write and writeAt fill it, and commit flushes it to disk and
 * renames it over the target. A target that exists and is not a regular file is written in place
 * instead. The first failure is kept as text and discards the temporary file; the destructor
 * discards too, so an uncommitted file leaves the target untouched.
 */
#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

namespace parvex {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::open() {
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
        // A device, pipe or terminal cannot be replaced by a rename (and must not be:
        // /dev/null stays a device). Such a target is written directly, still checked.
        direct = true;
        descriptor = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return descriptor >= 0 || fail(errno);
    }
    // Through a symbolic link the file it names is replaced, not the link.
    std::string finalPath = path_;
    struct stat link {};
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        // The temporary file is made beside the resolved file, so the rename stays within one
        // directory and one file system, as rename needs.
        if (::realpath(path_.c_str(), resolved) == nullptr) return fail(errno);
        finalPath = resolved;
    }
    // mkstemp creates the file exclusively with mode 0600; the replaced file's mode, or
    // the usual one, is given back below.
    std::vector<char> name(finalPath.begin(), finalPath.end());
    const char suffix[] = ".tmp-XXXXXX";
    // sizeof counts the terminating zero, so "game.sav" becomes "game.sav.tmp-XXXXXX" ending in
    // its zero, and mkostemp replaces the six X in place.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) return fail(errno);
    temporaryPath = name.data();
    renameTarget = finalPath;
    // The mask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // An existing file keeps its permission bits; a new one gets 0666 less the mask, so 0644 under
    // a mask of 022.
    const mode_t mode = exists ? target.st_mode & 0777 : 0666 & ~mask;
    if (::fchmod(descriptor, mode) != 0) return fail(errno);
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (failed()) return false;
    if (descriptor < 0) return fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    // A write may take only part of the bytes; the loop goes on from where it stopped and retries
    // an interrupted call.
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
    // Cleared before closing, so discard never closes this number a second time when fsync or
    // close fails.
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
    // Cleared after the rename, so the destructor's discard has no temporary file to unlink.
    if (::rename(temporaryPath.c_str(), renameTarget.c_str()) != 0) return fail(errno);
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
        temporaryPath.clear();
    }
}

bool AtomicFile::fail(int errorNumber) {
    if (error_.empty()) error_ = std::strerror(errorNumber);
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
