// Images from anywhere: every malformed image is refused cleanly or loads and runs
// without reading outside its buffers (the sanitizer build checks the reads).
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "cpu/CPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr int framesToRun = 120;

std::vector<uint8_t> garbage(std::size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

// A valid header followed by pseudo-random program and character data.
std::vector<uint8_t> garbageImage(uint8_t prgBanks, uint8_t chrBanks, uint8_t flags6, uint32_t seed) {
    std::vector<uint8_t> image = {'N', 'E', 'S', 0x1A, prgBanks, chrBanks, flags6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto data = garbage(std::size_t(prgBanks) * 16384 + std::size_t(chrBanks) * 8192 + 1000, seed);
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

std::vector<uint8_t> cut(std::vector<uint8_t> image, std::size_t size) {
    image.resize(size);
    return image;
}

struct MalformedCase {
    std::string name;
    std::vector<uint8_t> image;
    bool loads;
};

std::vector<MalformedCase> malformedImages() {
    std::vector<MalformedCase> cases;
    const ImageLayout twoBanks{2, 1};
    const auto whole = makeImage(twoBanks);
    // Truncated at and around every boundary of the layout.
    for (std::size_t size : {0, 1, 4, 15, 16, 17, 16 + 16383, 16 + 16384, 16 + 32767, 16 + 32768, 16 + 32768 + 8191})
        cases.push_back({"truncatedAt" + std::to_string(size), cut(whole, size), false});
    cases.push_back({"complete", whole, true});
    for (uint8_t prg : {uint8_t(0), uint8_t(65), uint8_t(255)})
        cases.push_back({"prgBanks" + std::to_string(prg), makeImage({prg, 1}), false});
    cases.push_back({"chrBanks255", makeImage({1, 255}), false});
    cases.push_back({"chrRamForTooManyBanks", makeImage({32, 0}), false});
    cases.push_back({"hugeCountsOnATinyFile", {'N', 'E', 'S', 0x1A, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false});
    cases.push_back({"trainerOnShortFile", cut(makeImage({1, 1, 0, 0, 0, true}), 16 + 512 + 100), false});
    cases.push_back({"trainerOnly", cut(makeImage({1, 1, 0, 0, 0, true}), 16 + 512), false});
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const uint8_t flags6 = uint8_t((seed % 3) << 4 | (seed & 1) | (seed & 2) << 2);  // mappers 0-2, mirrorings
        cases.push_back({"garbageAfterHeader" + std::to_string(seed), garbageImage(uint8_t(seed), uint8_t(seed % 3), flags6, seed), true});
    }
    cases.push_back({"mapper2WithOddBankCount", garbageImage(3, 0, 0x20, 77), true});
    // Every banked board on odd and tiny images, with character ROM and RAM.
    for (uint32_t mapper : {1u, 3u, 4u, 7u, 9u, 10u, 11u, 30u, 34u, 66u, 71u}) {
        for (uint8_t prg : {uint8_t(1), uint8_t(3)}) {
            for (uint8_t chr : {uint8_t(0), uint8_t(1), uint8_t(5)}) {
                auto image = garbageImage(prg, chr, uint8_t((mapper & 0x0F) << 4 | (chr & 1)), mapper * 31 + prg + chr);
                image[7] = uint8_t(mapper & 0xF0);
                cases.push_back({"mapper" + std::to_string(mapper) + "Prg" + std::to_string(prg) + "Chr" +
                                     std::to_string(chr),
                                 image, true});
            }
        }
        // NES 2.0: the largest character RAM and cartridge RAM, and the smallest.
        auto large = garbageImage(2, 0, uint8_t((mapper & 0x0F) << 4 | 0x02), mapper);
        large[7] = uint8_t((mapper & 0xF0) | 0x08);
        large[10] = 0xEE;
        large[11] = 0x0E;
        cases.push_back({"mapper" + std::to_string(mapper) + "LargestRams", large, true});
        auto small = large;
        small[10] = 0x11;
        small[11] = 0x01;
        cases.push_back({"mapper" + std::to_string(mapper) + "SmallestRams", small, true});
    }
    cases.push_back({"largestChrRam", garbageImage(16, 0, 0x21, 5), true});
    cases.push_back({"ramBanks255", [] { auto i = makeImage({2, 1}); i[8] = 255; return i; }(), true});
    return cases;
}

void runSafely(TestMachine& m, const std::string& name) {
    testing::internal::CaptureStdout();  // the programs print whatever they meet
    m.powerOn();
    // A, Right and Start on both ports, and the reset key, pressed and let go in turn.
    const uint8_t buttons[] = {0x01, 0x80, 0x08};
    uint8_t held = 0;
    bool resetHeld = false;
    for (int frame = 0; frame < framesToRun && !m.emulator->cpu->stopped; ++frame) {
        const bool down = frame % 7 < 3;
        if (frame % 4 == 3)
            resetHeld = down;
        else
            held = down ? uint8_t(held | buttons[frame % 4]) : uint8_t(held & ~buttons[frame % 4]);
        m.emulator->setButtons(held, held);
        m.emulator->emulateFrame(resetHeld);
    }
    testing::internal::GetCapturedStdout();
    if (m.emulator->cpu->stopped) {
        EXPECT_EQ(m.machine.stopReason().kind, Reason::Kind::InvalidOpcode) << name << ": a stop comes with its reason";
    }
}

TEST(MalformedImages, AreRefusedOrRunSafely) {
    for (const MalformedCase& c : malformedImages()) {
        TestMachine m;
        const Reason refusal = m.cartridge.loadImageData(c.image.data(), c.image.size());
        EXPECT_EQ(!refusal, c.loads) << c.name << ": " << refusal.text;
        if (refusal) continue;
        m.emulator->cartridge = &m.cartridge;
        runSafely(m, c.name);
    }
}

// Hostile programs made by hand, and every input that ever broke the emulator under
// the fuzzer, kept so they never do again.
TEST(HostileCartridges, RunSafely) {
    const std::string directory = std::string(PARVEX_SOURCE_DIR) + "/tests/robustness/cases";
    DIR* dir = opendir(directory.c_str());
    ASSERT_NE(dir, nullptr) << directory;
    int seen = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < 5 || name.substr(name.size() - 4) != ".nes") continue;
        ++seen;
        TestMachine m;
        if (m.loadFile(directory + "/" + name)) runSafely(m, name);
    }
    closedir(dir);
    EXPECT_GT(seen, 0);
}

}  // namespace
