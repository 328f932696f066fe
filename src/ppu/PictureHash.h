#pragma once
#include <cstddef>
#include <cstdint>

namespace parvex {

// FNV-1a 64 of the pixels, each taken as its four bytes, least significant first:
// the frame hash the runner prints and the tests pin.
uint64_t pictureHash(const uint32_t* pixels, std::size_t count);

}  // namespace parvex
