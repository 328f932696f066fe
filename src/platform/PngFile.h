#pragma once
#include <cstdint>
#include <string>

namespace parvex {

// Writes 0x00RRGGBB pixels, top-down rows, as an RGB PNG. False when it cannot.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);

// FNV-1a 64 of the pixels, each taken as its four bytes, least significant first.
uint64_t pictureHash(const uint32_t* pixels, std::size_t count);

}  // namespace parvex
