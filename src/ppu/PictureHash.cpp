#include "ppu/PictureHash.h"

namespace parvex {

uint64_t pictureHash(const uint32_t* pixels, std::size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixels[i] >> shift) & 0xFF;
            hash *= 0x100000001b3ull;
        }
    return hash;
}

}  // namespace parvex
