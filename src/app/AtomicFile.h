#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace parvex {

// A file written whole or not at all. The bytes go to a new temporary file in the
// target's directory, every write and the close are checked, and `commit` renames it
// over the target (through a symbolic link, over the file it names, which is created
// when the link dangles). Until then the previous file is untouched; a failure, or an
// AtomicFile destroyed without a commit, removes the temporary file. A file that is
// replaced keeps its permissions; a new one gets 0666 less the umask. The temporary
// file is named after the target, shortened when the name would pass the file system's
// limit. A target that exists and is not a regular file (a device, a pipe) cannot be
// replaced, and must not be: it is refused with the reason, or, where the caller allows
// it, written directly, every write checked (a pipe then waits for a reader, as a
// shell's redirection does).
class AtomicFile {
public:
    enum class Targets {
        // A regular file or a new name; anything else is refused without being opened,
        // so a pipe never blocks the program (save states, battery files).
        RegularFiles,
        // Also devices and pipes, written directly (the runner's outputs: /dev/null,
        // /dev/stdout).
        DevicesToo,
    };

    explicit AtomicFile(std::string path, Targets targets = Targets::RegularFiles);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False, with `error()` set, when it cannot.
    bool open();
    // Appends bytes; false after the first failure.
    bool write(const void* data, std::size_t size);
    // Rewrites bytes already written (a header completed at the end).
    bool writeAt(uint64_t offset, const void* data, std::size_t size);
    // Flushes and closes, every step checked; the target is not touched yet. A run with
    // several files finishes them all before it commits any.
    bool finish();
    // Finishes if need be and renames over the target; false when any step failed.
    bool commit();
    // Drops the temporary file; the target stays as it was.
    void discard();

    // Removes every temporary file not yet renamed or removed, of every AtomicFile in
    // the process; only what a signal handler may do (for a program ended by a signal).
    static void removeTemporaries();

    bool failed() const { return !error_.empty(); }
    // The system's reason for the first failure, e.g. "No space left on device".
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    bool fail(int errorNumber);
    bool fail(const std::string& reason);

    std::string path_;
    Targets targets;
    std::string temporaryPath;
    std::string renameTarget;
    int descriptor = -1;
    bool direct = false;
    bool finished = false;
    std::string error_;
};

// The name a write through `path` lands on: symbolic links followed to the name they
// hold, whether or not anything is there yet (a dangling link's file is created). False,
// with `error` set to the errno, for a loop of links or a link that cannot be read.
bool followSymbolicLinks(std::string& path, int& error);

// Writes `size` bytes to `path` through an AtomicFile; `error` gets the reason on failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace parvex
