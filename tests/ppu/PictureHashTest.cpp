// The frame hash keeps its definition: FNV-1a 64 over the doubled 512x480 picture,
// each pixel's four bytes least significant first, though the doubled picture is never
// built for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestMachine.h"
#include "ppu/PPU.h"
#include "ppu/PictureHash.h"
#include "state/Fnv1a.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// The definition, the long way: every byte of the doubled picture in order.
uint64_t doubledPictureHash(const std::vector<uint32_t>& frame) {
    const std::vector<uint32_t> picture = doubledPicture(frame.data());
    std::vector<uint8_t> bytes;
    for (uint32_t pixel : picture)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(pixel >> shift));
    return fnv1a64(bytes.data(), bytes.size());
}

std::vector<uint32_t> frameOf(uint32_t (*pixel)(std::size_t)) {
    std::vector<uint32_t> frame(std::size_t(PPU::width) * PPU::height);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = pixel(i);
    return frame;
}

TEST(FrameHash, IsTheHashOfTheDoubledPicture) {
    const struct {
        const char* name;
        std::vector<uint32_t> frame;
    } cases[] = {
        {"black", frameOf([](std::size_t) { return 0u; })},
        {"one colour", frameOf([](std::size_t) { return 0x00F83418u; })},
        {"every pixel its own", frameOf([](std::size_t i) { return uint32_t(i * 2654435761u) & 0x00FFFFFFu; })},
        {"top byte set", frameOf([](std::size_t i) { return uint32_t(i) << 8 | 0xFF0000FFu; })},
        {"last pixel only", frameOf([](std::size_t i) { return i + 1 == 256u * 240u ? 0x00010203u : 0u; })},
    };
    for (const auto& c : cases) EXPECT_EQ(frameHash(c.frame.data()), doubledPictureHash(c.frame)) << c.name;
}

TEST(FrameHash, AnyOnePixelChangesIt) {
    std::vector<uint32_t> frame = frameOf([](std::size_t i) { return uint32_t(i) & 0x00FFFFFFu; });
    const uint64_t original = frameHash(frame.data());
    for (std::size_t at : {std::size_t(0), std::size_t(255), std::size_t(256), std::size_t(256 * 240 - 1)}) {
        frame[at] ^= 0x00000100u;
        EXPECT_NE(frameHash(frame.data()), original) << "pixel " << at;
        frame[at] ^= 0x00000100u;
    }
    EXPECT_EQ(frameHash(frame.data()), original);
}

}  // namespace
