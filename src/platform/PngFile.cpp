/*
 * Converts 0x00RRGGBB pixel buffers into an RGB PNG file written by stb_image_write, and computes
 * a 64-bit FNV-1a hash over a picture's pixels.
 */
#include "platform/PngFile.h"

#include <stb/stb_image_write.h>

#include <vector>

namespace parvex {

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i) {
        // The top byte is dropped, so 0x00112233 becomes the bytes 0x11, 0x22, 0x33 with a row
        // stride of width times three.
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

uint64_t pictureHash(const uint32_t* pixels, std::size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            // Low byte first, so 0x00RRGGBB feeds BB, GG, RR and then 00, each XORed in before the
            // multiply.
            hash ^= (pixels[i] >> shift) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    return hash;
}

}  // namespace parvex
