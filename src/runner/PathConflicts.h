#pragma once
#include <string>

namespace parvex {

struct RunnerOptions;

// Checks that no output file of the run is the cartridge, an input or another output,
// however the paths are spelled: existing files are compared by device and inode
// (through links, as they would be written), names not yet there by their directory's
// real path and their own name. An existing file that is not a regular file (/dev/null)
// may be named more than once: writing it cannot destroy anything. Returns the reason
// for the first clash found, or an empty string.
std::string findPathConflict(const RunnerOptions& options);

}  // namespace parvex
