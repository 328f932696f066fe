#pragma once
#include <cstdio>

namespace parvex {

// Opens the processor's trace file in the working directory without harming what is
// already there: a missing file is created empty (mode 0666 less the umask), an
// existing regular file is opened as it stands, never truncated, and a symbolic link,
// device, pipe or anything else in its place is left alone. Null when no file was
// opened; the program runs on either way.
std::FILE* openTraceFile(const char* path);

}  // namespace parvex
