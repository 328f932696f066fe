/*
 * Hashes a frame as its 2x2-doubled picture without building it: each row is fed twice, each
 * pixel's four least-significant-first bytes twice in one eight-byte call, with FNV-1a continuing
 * across calls.
 */
#include "ppu/PictureHash.h"

#include "ppu/PPU.h"
#include "state/Fnv1a.h"

namespace parvex {

uint64_t frameHash(const uint32_t* frame) {
    uint64_t hash = fnv1aOffset;
    for (int y = 0; y < PPU::height; ++y) {
        const uint32_t* row = frame + std::size_t(y) * PPU::width;
        for (int copy = 0; copy < 2; ++copy) {
            for (int x = 0; x < PPU::width; ++x) {
                const uint32_t pixel = row[x];
                const uint8_t bytes[8] = {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24),
                                          uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16), uint8_t(pixel >> 24)};
                hash = fnv1a64(bytes, sizeof bytes, hash);
            }
        }
    }
    return hash;
}

}  // namespace parvex
