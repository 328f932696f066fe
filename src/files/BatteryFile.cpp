/*
 * Keeps battery RAM in step with its save file. pathFor picks where the file lives, load copies a
 * file of exactly the RAM's size into the RAM, and save writes the whole RAM through
 * writeFileAtomically. The caller's change counter is held by reference and compared with
 * savedChanges to tell whether the RAM has unsaved writes. A file refused at load stays refused,
 * so no later save replaces it.
 */
#include "files/BatteryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/AtomicFile.h"

namespace parvex {

namespace {

std::string directoryOf(const std::string& path) {
    // "roms/game.nes" gives "roms", "/game.nes" gives "/", and a bare "game.nes" gives the current
    // directory.
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates each missing folder of `path`, user-only as the data directory asks; a
// failure shows later, when the save cannot create its file.
void makeFolders(const std::string& path) {
    // The search starts at 1, so the leading slash of an absolute path yields no empty part. For
    // "/a/b", mkdir is tried on "/a" and then on "/a/b"; a folder that already exists simply
    // fails.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        ::mkdir(part.c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

}  // namespace

// savedChanges starts equal to the counter, so nothing counts as changed until the RAM is written;
// the counter must outlive this object.
BatteryFile::BatteryFile(std::string path, std::span<uint8_t> ram, const uint64_t& changes)
    : path_(std::move(path)), ram(ram), changes(changes), savedChanges(changes) {}

std::string BatteryFile::pathFor(const std::string& imagePath, const char* xdgDataHome, const char* home) {
    const std::string beside = imagePath + ".sav";
    // Creating the save file beside the image needs both write and search rights on its directory.
    if (::access(directoryOf(imagePath).c_str(), W_OK | X_OK) == 0) return beside;
    std::string data;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        data = xdgDataHome;
    else if (home != nullptr && home[0] == '/')
        data = std::string(home) + "/.local/share";
    else
        return beside;
    const std::string folder = data + "/parvex";
    makeFolders(folder);
    return folder + "/" + nameOf(imagePath) + ".sav";
}

bool BatteryFile::fill(std::span<uint8_t> ram, const uint8_t* data, std::size_t size, std::string& reason) {
    if (size != ram.size()) {
        reason = std::to_string(size) + " bytes where the battery RAM has " + std::to_string(ram.size());
        return false;
    }
    // An empty copy is skipped, so data may then be null.
    if (size != 0) std::memcpy(ram.data(), data, size);
    return true;
}

BatteryFile::LoadResult BatteryFile::load(std::string& reason) {
    // Not blocking on a pipe's writer: anything but a regular file is refused.
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT) return Missing;
    // Any failure other than a missing file marks the file as kept from here on, until a later
    // load succeeds.
    refused = true;
    if (descriptor < 0) {
        reason = path_ + ": " + std::strerror(errno);
        return Refused;
    }
    struct stat info {};
    std::vector<uint8_t> bytes;
    if (::fstat(descriptor, &info) != 0) {
        reason = path_ + ": " + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = path_ + ": not a regular file";
    } else if (uint64_t(info.st_size) != ram.size()) {
        reason = path_ + ": " + std::to_string(info.st_size) + " bytes where the battery RAM has " +
                 std::to_string(ram.size()) + "; not loaded, and left as it is";
    } else {
        // One byte more than expected shows a file that grew while being read.
        bytes.resize(ram.size() + 1);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(descriptor, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = path_ + ": " + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        if (reason.empty() && got != ram.size()) reason = path_ + ": changed size while being read; not loaded";
        if (reason.empty()) fill(ram, bytes.data(), got, reason);
    }
    ::close(descriptor);
    if (!reason.empty()) return Refused;
    refused = false;
    // The RAM now matches the file, so it does not count as changed.
    savedChanges = changes;
    return Loaded;
}

bool BatteryFile::save(int64_t nowMs, std::string& reason) {
    // Set even when the save fails, so due waits another minute before trying again rather than
    // retrying at once.
    lastSaveMs = nowMs;
    if (refused) {
        reason = path_ + " was not loaded at start, so it is kept as it is";
        return false;
    }
    // The count is taken before writing, so a change counted meanwhile still shows as unsaved.
    const uint64_t saving = changes;
    std::string error;
    if (!writeFileAtomically(path_, ram.data(), ram.size(), error)) {
        reason = path_ + ": " + error;
        return false;
    }
    savedChanges = saving;
    return true;
}

}  // namespace parvex
