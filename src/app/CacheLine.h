#pragma once
#include <cstddef>

namespace parvex {

// The size of a cache line. A machine's main units (the emulator, its processor, picture
// and sound units, the cartridge) are allocated one by one and written all the time;
// aligned to this (and so padded to a multiple of it), none shares a line with another
// machine's, and machines run side by side on different threads do not slow each other
// down by writing to the same line from two cores.
inline constexpr std::size_t cacheLine = 64;

}  // namespace parvex
