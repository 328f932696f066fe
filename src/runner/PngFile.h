#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace parvex {

// Writes 0x00RRGGBB pixels, top-down rows, as an RGB PNG. False when it cannot.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);

// Reads a PNG into 0x00RRGGBB pixels, top-down rows. False when it cannot.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace parvex
