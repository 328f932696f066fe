#pragma once
#include <cstdint>

namespace parvex {

// The frame hash the runner prints and the tests pin: FNV-1a 64 of the doubled
// 512x480 picture (each pixel of the 256x240 frame repeated in a 2x2 block), each
// pixel taken as its four bytes, least significant first. Computed from the frame
// itself; the doubled picture is never built.
uint64_t frameHash(const uint32_t* frame);

}  // namespace parvex
