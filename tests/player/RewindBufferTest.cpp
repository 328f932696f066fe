// The rewind buffer: stepping back N states gives exactly the state pushed N pushes
// ago, whatever the budget dropped at the old end; it never holds more than its
// budget; and once laid out it allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "player/RewindBuffer.h"

namespace parvex {
namespace {

// A run of machine-like states: mostly the same from one to the next, a few bytes and
// the odd block changed, now and then everything.
std::vector<std::vector<uint8_t>> makeStates(std::size_t count, std::size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<uint8_t>> states;
    std::vector<uint8_t> state(size);
    for (auto& byte : state) byte = uint8_t(random());
    for (std::size_t i = 0; i < count; ++i) {
        const int changes = int(random() % 40);
        for (int c = 0; c < changes; ++c) state[random() % size] = uint8_t(random());
        if (random() % 50 == 0) {
            const std::size_t at = random() % size;
            for (std::size_t j = at; j < std::min(size, at + 700); ++j) state[j] = uint8_t(random());
        }
        if (random() % 400 == 0)
            for (auto& byte : state) byte = uint8_t(random());
        states.push_back(state);
    }
    return states;
}

struct RewindCase {
    const char* name;
    std::size_t budget;
    std::size_t maxStates;
    std::size_t stateSize;
    std::size_t pushes;
};

void PrintTo(const RewindCase& c, std::ostream* out) { *out << c.name; }

class RewindBufferTest : public testing::TestWithParam<RewindCase> {};

TEST_P(RewindBufferTest, SteppingBackGivesExactlyTheEarlierStatesWithinTheBudget) {
    const RewindCase& c = GetParam();
    const auto states = makeStates(c.pushes, c.stateSize, 7);
    RewindBuffer buffer(c.budget, c.maxStates);
    for (std::size_t i = 0; i < states.size(); ++i) {
        buffer.push(states[i].data(), states[i].size(), uint16_t(i));
        ASSERT_LE(buffer.memoryBytes(), c.budget) << "after push " << i;
        ASSERT_LE(buffer.count(), std::min(c.maxStates + 1, i + 1));
    }
    const std::size_t held = buffer.count();
    ASSERT_GE(held, 1u);
    for (std::size_t back = 0; back < held; ++back) {
        const std::size_t index = states.size() - 1 - back;
        ASSERT_EQ(buffer.newestSize(), c.stateSize);
        ASSERT_EQ(std::memcmp(buffer.newest(), states[index].data(), c.stateSize), 0) << back << " states back";
        ASSERT_EQ(buffer.newestTag(), uint16_t(index));
        ASSERT_TRUE(buffer.pop());
    }
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(buffer.pop());
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, RewindBufferTest,
    testing::Values(
        // Everything fits.
        RewindCase{"Roomy", 8u << 20, 10000, 20000, 600},
        // The budget drops the oldest as new states come.
        RewindCase{"BudgetFull", 400u << 10, 10000, 20000, 2000},
        // The count limit drops them first.
        RewindCase{"CountFull", 8u << 20, 50, 20000, 300},
        // Room for the newest state alone.
        RewindCase{"OnlyTheNewest", 45000, 10000, 20000, 30},
        RewindCase{"TinyStates", 1u << 16, 100000, 3, 5000}),
    [](const testing::TestParamInfo<RewindCase>& info) { return std::string(info.param.name); });

TEST(RewindBufferTest, PushingAfterSteppingBackContinuesFromThere) {
    const auto states = makeStates(300, 5000, 11);
    RewindBuffer buffer(1u << 20);
    for (std::size_t i = 0; i < 200; ++i) buffer.push(states[i].data(), states[i].size(), 0);
    for (int i = 0; i < 50; ++i) buffer.pop();
    // The newest is now state 149; a new history grows from it.
    for (std::size_t i = 200; i < 300; ++i) buffer.push(states[i].data(), states[i].size(), 0);
    for (std::size_t i = 299; i >= 200; --i) {
        ASSERT_EQ(std::memcmp(buffer.newest(), states[i].data(), 5000), 0) << i;
        buffer.pop();
    }
    for (std::size_t i = 149;; --i) {
        ASSERT_EQ(std::memcmp(buffer.newest(), states[i].data(), 5000), 0) << i;
        buffer.pop();
        if (i == 0) break;
    }
    EXPECT_TRUE(buffer.empty());
}

TEST(RewindBufferTest, AStateOfAnotherSizeStartsAFreshHistory) {
    RewindBuffer buffer(1u << 20);
    const std::vector<uint8_t> small(100, 1), large(200, 2);
    buffer.push(small.data(), small.size(), 1);
    buffer.push(small.data(), small.size(), 2);
    buffer.push(large.data(), large.size(), 3);
    EXPECT_EQ(buffer.count(), 1u);
    EXPECT_EQ(buffer.newestSize(), 200u);
    EXPECT_EQ(buffer.newestTag(), 3);
    EXPECT_LE(buffer.memoryBytes(), 1u << 20);
}

// What the player holds: at 60 states a second, half a minute of machine-sized states
// in 64 MiB even when a good part of each changes every frame.
TEST(RewindBufferTest, HalfAMinuteOfBusyStatesFitsIn64MiB) {
    const std::size_t stateSize = 40000;
    RewindBuffer buffer(64u << 20);
    std::mt19937 random(3);
    std::vector<uint8_t> state(stateSize);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        // 2 KiB of video memory and 512 bytes elsewhere rewritten every frame.
        for (int i = 0; i < 2048; ++i) state[10000 + std::size_t(i)] = uint8_t(random());
        for (int i = 0; i < 512; ++i) state[random() % stateSize] = uint8_t(random());
        buffer.push(state.data(), state.size(), 0);
    }
    EXPECT_EQ(buffer.count(), 30u * 60u);
    EXPECT_LE(buffer.memoryBytes(), 64u << 20);
}

}  // namespace
}  // namespace parvex
