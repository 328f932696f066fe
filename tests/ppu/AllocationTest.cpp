/*
 * Checks that rendering all 240 visible lines and presenting the frame, three times over, makes no
 * heap allocation. It also checks that the picture unit's frame, layer and video memory buffers
 * keep their addresses. The global operator new and delete are replaced for the whole test binary,
 * so one atomic counter sees every allocation made through them. A second test proves the counter
 * really moves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "PpuMachine.h"

// Every allocation of this test binary is counted. The replaced operators pair
// malloc with free themselves, which GCC cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
// Counts calls to operator new only; deletes are not counted.
std::atomic<std::size_t> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    // A request of zero bytes becomes one byte. operator new must return a non-null pointer, and
    // malloc(0) may return null, which would look like failure.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// The array form goes through the scalar form, so each array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
// The sized delete forms may be called by the language for sized deallocation; they free the block
// the same way and ignore the size.
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

using namespace parvex;
using namespace parvex::test;

namespace {

TEST(PpuAllocation, RenderingAndPresentingAllocateNothing) {
    PpuMachine m(verticalMirroring);
    ASSERT_TRUE(m.loaded);
    m.distinctPalettes();
    m.setSolidTile(0x0000, 1, 3);
    m.fillTiles(0x2000, 1);
    m.ppu.writeControl(0x20);
    m.ppu.writeMask(0x1E);
    m.ppu.scrollX = 37;
    m.ppu.scrollY = 101;
    for (unsigned n = 0; n < 64; ++n) m.setSprite(n, uint8_t(n * 3), 1, uint8_t(n & 0x23), uint8_t(n * 5));

    const uint32_t* frame = m.ppu.frame.data();
    const uint16_t* sprites = m.ppu.spriteLayer.data();
    const uint16_t* background = m.ppu.backgroundLayer.data();
    const uint8_t* vram = m.ppu.vram.data();

    // The counter is read only after setup, so the allocations made while building the machine are
    // not counted. The buffer pointers taken above confirm that no buffer was replaced.
    const std::size_t before = allocations.load();
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
        for (unsigned line = 0; line < 240; ++line) m.renderLine(line);
        m.ppu.presentFrame();
    }
    EXPECT_EQ(allocations.load() - before, 0u);
    EXPECT_EQ(m.machine.screen.frames, 3u);
    EXPECT_EQ(m.ppu.frame.data(), frame);
    EXPECT_EQ(m.ppu.spriteLayer.data(), sprites);
    EXPECT_EQ(m.ppu.backgroundLayer.data(), background);
    EXPECT_EQ(m.ppu.vram.data(), vram);
}

TEST(PpuAllocation, TheCounterSeesAllocations) {
    const std::size_t before = allocations.load();
    auto* block = new std::vector<int>(100);
    delete block;
    // The vector object and its 100-int buffer each take one new, so at least two must be counted.
    EXPECT_GE(allocations.load() - before, 2u);
}

}  // namespace
