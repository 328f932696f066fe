/*
 * Lists the cartridge and every file option given, works out which file on disk each path names,
 * and compares every pair in which at least one side is an output. The first matching pair yields
 * the message.
 */
#include "runner/PathConflicts.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "app/AtomicFile.h"
#include "runner/RunnerOptions.h"

namespace parvex {

namespace {

struct NamedFile {
    std::string label;  // "--wav" or "the cartridge"
    std::string path;
    bool output = false;
};

// Who a path names: an existing file's device and inode, or for a name not yet there
// the real path of its directory joined to it.
struct FileIdentity {
    bool exists = false;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;

    // An existing file never matches a missing one. Two existing files match only when both are
    // regular and share device and inode, so two device paths never clash.
    bool sameFile(const FileIdentity& other) const {
        if (exists != other.exists) return false;
        if (exists) return regular && other.regular && device == other.device && inode == other.inode;
        return name == other.name;
    }
};

FileIdentity identify(const std::string& path) {
    FileIdentity identity;
    struct stat status {};
    // stat follows links, so a link to an existing file takes that file's identity.
    if (::stat(path.c_str(), &status) == 0) {
        identity.exists = true;
        identity.regular = S_ISREG(status.st_mode);
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        return identity;
    }
    // A dangling link names the file a write through it creates.
    std::string target = path;
    int error = 0;
    // When the links cannot be followed, the path as given is used.
    if (!followSymbolicLinks(target, error)) target = path;
    const std::size_t slash = target.find_last_of('/');
    // Example: "out/a.wav" gives directory "out" and leaf "a.wav"; "/a.wav" gives "/" and "a.wav";
    // "a.wav" gives "." and itself.
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    char resolved[PATH_MAX];
    // If the directory cannot be resolved either, the target is compared as plain text.
    identity.name = ::realpath(directory.c_str(), resolved) != nullptr ? std::string(resolved) + "/" + leaf : target;
    return identity;
}

}  // namespace

std::string findPathConflict(const RunnerOptions& options) {
    std::vector<NamedFile> files{{"the cartridge", options.cartridge, false}};
    for (const FileOption& option : fileOptions) {
        const std::string& path = options.*option.path;
        if (!path.empty()) files.push_back({option.name, path, option.role == FileOption::Output});
    }
    std::vector<FileIdentity> identities;
    for (const NamedFile& file : files) identities.push_back(identify(file.path));
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Pairs of two inputs are skipped: reading one file twice destroys nothing.
            if (!files[i].output && !files[j].output) continue;
            if (!identities[i].sameFile(identities[j])) continue;
            // The output is named first in the message; when both are outputs, the later one in
            // the list comes first.
            const NamedFile& output = files[i].output ? files[i] : files[j];
            const NamedFile& other = files[i].output ? files[j] : files[i];
            return output.label + " '" + output.path + "' names the same file as " + other.label + " '" + other.path +
                   "'";
        }
    }
    return "";
}

}  // namespace parvex
