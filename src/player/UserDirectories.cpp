/*
 * Builds Parvex's per-user config and data paths from an environment lookup, and makes a directory
 * path one component at a time. Each path is the absolute XDG variable, else HOME plus the usual
 * relative folder, with "parvex" appended and no doubled slash.
 */
#include "player/UserDirectories.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace parvex {

namespace {

// The variable's value when it is an absolute path, else empty.
std::string absolutePath(const UserDirectories::Environment& environment, const char* name) {
    const char* value = environment(name);
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

std::string under(const UserDirectories::Environment& environment, const char* variable, const char* homeRelative) {
    std::string base = absolutePath(environment, variable);
    if (base.empty()) {
        const std::string home = absolutePath(environment, "HOME");
        if (home.empty()) return {};
        // With HOME=/home/u/ and no usable XDG_DATA_HOME, this gives /home/u/.local/share, then
        // /home/u/.local/share/parvex.
        base = home + (home.back() == '/' ? "" : "/") + homeRelative;
    }
    return base + (base.back() == '/' ? "" : "/") + "parvex";
}

const char* systemEnvironment(const char* name) { return std::getenv(name); }

}  // namespace

std::string UserDirectories::config(const Environment& environment) {
    return under(environment, "XDG_CONFIG_HOME", ".config");
}

std::string UserDirectories::data(const Environment& environment) {
    return under(environment, "XDG_DATA_HOME", ".local/share");
}

std::string UserDirectories::config() { return config(systemEnvironment); }

std::string UserDirectories::data() { return data(systemEnvironment); }

bool UserDirectories::make(const std::string& directory, std::string& reason) {
    // Searching from index 1 keeps the leading slash on the first prefix. Each prefix up to a
    // slash is made, and the whole path last, once find returns npos.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    // mkdir's EEXIST accepts any existing entry, so a file standing at the path is only caught
    // here.
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        reason = directory + ": not a directory";
        return false;
    }
    return true;
}

}  // namespace parvex
