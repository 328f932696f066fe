#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace parvex {

// 0x00RRGGBB pixels, top-down rows, as the bytes of an RGB PNG, each pixel a `scale`
// x `scale` block (a screenshot shows the frame doubled, as the player's window does);
// empty when they cannot be encoded.
std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height, int scale = 1);

// Writes them as a PNG file, whole or not at all. False when it cannot.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int scale = 1);

// Reads a PNG into 0x00RRGGBB pixels, top-down rows. False when it cannot.
bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace parvex
