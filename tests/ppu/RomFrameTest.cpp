// Test cartridges run on the whole machine; the last frame is checked against the
// recorded picture hash and, for the most telling frames, a reference picture.
// UPDATE_GOLDEN=1 records what the frames show now (run the binary directly, not
// under a parallel ctest): look at every picture it writes before committing it.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "TestMachine.h"
#include "ppu/PPU.h"
#include "ppu/PictureHash.h"
#include "runner/PngFile.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Size of the doubled picture that is compared and saved; a reference PNG of any other size counts
// as all pixels differing.
constexpr int pictureWidth = 512;
constexpr int pictureHeight = 480;
// Frames run after power-on before the last frame is taken; also written into the hash table's
// header.
constexpr int framesToRun = 6;

// Text table of "rom hex-hash" lines, where lines starting with '#' are skipped.
const std::string hashTable = std::string(PARVEX_SOURCE_DIR) + "/tests/ppu/roms/frame_hashes.txt";
const std::string goldenDir = std::string(PARVEX_SOURCE_DIR) + "/tests/ppu/golden/";

// Only the exact value "1" selects update mode; unset or any other value runs the comparisons.
bool updating() {
    const char* flag = std::getenv("UPDATE_GOLDEN");
    return flag != nullptr && std::string(flag) == "1";
}

// A missing file yields an empty map and lines with fewer than two fields are skipped. The hash is
// parsed as base 16, and a repeated name keeps its last value.
std::map<std::string, uint64_t> readHashes() {
    std::map<std::string, uint64_t> hashes;
    std::ifstream in(hashTable);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        std::string hash;
        if (fields >> name >> hash) hashes[name] = std::stoull(hash, nullptr, 16);
    }
    return hashes;
}

void writeHash(const std::string& name, uint64_t hash) {
    // Reads the whole table, replaces one entry and rewrites the file sorted by name, with the
    // header regenerated.
    std::map<std::string, uint64_t> hashes = readHashes();
    hashes[name] = hash;
    std::ofstream out(hashTable);
    out << "# Picture hash (FNV-1a 64 of the 32-bit pixels) of the last of " << framesToRun
        << " frames of each test cartridge.\n";
    for (const auto& [rom, value] : hashes) {
        // Room for 16 zero-padded hex digits plus the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, value);
        out << rom << ' ' << text << '\n';
    }
}

struct RomCase {
    // Base name passed to `builtRom`; also the key in the hash table, the PNG file name and the
    // test name.
    const char* rom;
    bool golden;  // also compared with tests/ppu/golden/<rom>.png
};

void PrintTo(const RomCase& c, std::ostream* out) { *out << c.rom; }

class CartridgeRun : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every cartridge runs on its own fresh machine.
    TestMachine machine;

    // Runs the cartridge and returns its last frame; nothing when it cannot be loaded.
    std::vector<uint32_t> run(const std::string& rom) {
        // An empty result makes the caller's size or emptiness assertion fail right after this
        // reported failure.
        if (!machine.loadFile(builtRom(rom))) {
            ADD_FAILURE() << "cannot load " << builtRom(rom);
            return {};
        }
        machine.powerOn();
        machine.runFrames(framesToRun);
        return machine.frame();
    }
};

class RomFrame : public CartridgeRun, public testing::WithParamInterface<RomCase> {};

// Pixels of a reference PNG that differ from `picture`; -1 when the file cannot be read.
long differingPixels(const std::string& path, const std::vector<uint32_t>& picture) {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> expected;
    if (!readPng(path, expected, width, height)) return -1;
    // Returning the picture size makes a wrong-sized reference count every pixel as differing; the
    // per-index loop relies on matching sizes.
    if (width != pictureWidth || height != pictureHeight) return long(picture.size());
    long differing = 0;
    for (std::size_t i = 0; i < picture.size(); ++i)
        if (expected[i] != picture[i]) ++differing;
    return differing;
}

TEST_P(RomFrame, MatchesTheRecordedPicture) {
    const RomCase& c = GetParam();
    const std::vector<uint32_t> frame = run(c.rom);
    // Also stops a case whose cartridge did not load, since `run` then returns an empty vector.
    ASSERT_EQ(frame.size(), std::size_t(PPU::width) * PPU::height);
    // The hash covers the raw frame, not the doubled picture.
    const uint64_t hash = frameHash(frame.data());
    // Compared and written as the screenshots show it.
    const std::vector<uint32_t> picture = doubledPicture(frame.data());

    // Update mode records and prints the hash, rewrites the reference PNG for golden cases, and
    // returns without checking anything.
    if (updating()) {
        writeHash(c.rom, hash);
        std::printf("%s %016" PRIx64 "\n", c.rom, hash);
        if (c.golden) {
            ASSERT_TRUE(writePng(goldenDir + c.rom + ".png", picture.data(), pictureWidth, pictureHeight));
        }
        return;
    }

    const std::string actual = std::string(PARVEX_TEST_BINARY_DIR) + "/" + c.rom + ".actual.png";
    const std::map<std::string, uint64_t> hashes = readHashes();
    const auto expected = hashes.find(c.rom);
    // A cartridge missing from the table counts as a mismatch.
    const bool hashMatches = expected != hashes.end() && expected->second == hash;
    long differing = 0;
    if (c.golden) differing = differingPixels(goldenDir + c.rom + ".png", picture);
    // The actual picture is saved only when a check fails, at the path the failure messages name.
    if (!hashMatches || differing != 0) writePng(actual, picture.data(), pictureWidth, pictureHeight);

    char got[17];
    std::snprintf(got, sizeof got, "%016" PRIx64, hash);
    EXPECT_TRUE(hashMatches) << c.rom << ": the frame hashes to " << got
                             << (expected == hashes.end() ? " and none is recorded" : ", not the recorded value")
                             << "; the frame is in " << actual;
    if (c.golden) {
        EXPECT_EQ(differing, 0) << c.rom << ": pixels differ from " << goldenDir << c.rom
                                << ".png (-1: unreadable); the frame is in " << actual;
    }
}

// Test names come from the rom names; only the cases marked true also need a matching reference
// PNG.
INSTANTIATE_TEST_SUITE_P(Cartridges, RomFrame,
                         testing::Values(RomCase{"ppu_bg_h_0_0_0", false}, RomCase{"ppu_bg_h_13_0_0", false},
                                         RomCase{"ppu_bg_v_13_0_0", true}, RomCase{"ppu_bg_v_131_77_1", true},
                                         RomCase{"ppu_bg_h_77_131_2", false}, RomCase{"ppu_bg_v_255_239_3", false},
                                         RomCase{"ppu_bg_h_8_200_0", false}, RomCase{"ppu_sprites_8x8", true},
                                         RomCase{"ppu_sprites_8x16", true}, RomCase{"ppu_status_left_shown", true},
                                         RomCase{"ppu_status_left_hidden", false},
                                         RomCase{"ppu_status_column8", false},
                                         RomCase{"ppu_status_column255", false},
                                         RomCase{"ppu_status_right_edge", false},
                                         RomCase{"ppu_status_no_overlap", false}),
                         [](const testing::TestParamInfo<RomCase>& info) { return std::string(info.param.rom); });

// What the status cartridges' interrupt handler saw in $2002 at the last vertical blank.
struct StatusCase {
    const char* rom;
    // Expected state of bit 6 (sprite 0 hit) in the saved status byte.
    bool hit;
    // Expected state of bit 5 (sprite overflow) in the saved status byte.
    bool overflow;
};

void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.rom; }

class RomStatus : public CartridgeRun, public testing::WithParamInterface<StatusCase> {};

TEST_P(RomStatus, InterruptHandlerSawTheHitAndOverflowRules) {
    const StatusCase& c = GetParam();
    ASSERT_FALSE(run(c.rom).empty());
    // CPU address $0010 is where the handler's saved $2002 value is read back after the frames
    // have run.
    const uint8_t status = machine.emulator->busRead(0x0010);
    EXPECT_EQ((status & 0x40) != 0, c.hit) << c.rom;
    EXPECT_EQ((status & 0x20) != 0, c.overflow) << c.rom;
    EXPECT_NE(status & 0x80, 0) << c.rom << ": the handler reads $2002 in vertical blank";
}

// The same six status cartridges as the frame suite, here checked by the status byte their handler
// stored.
INSTANTIATE_TEST_SUITE_P(Cartridges, RomStatus,
                         testing::Values(StatusCase{"ppu_status_left_shown", true, true},
                                         StatusCase{"ppu_status_left_hidden", false, true},
                                         StatusCase{"ppu_status_column8", true, false},
                                         StatusCase{"ppu_status_column255", false, true},
                                         StatusCase{"ppu_status_right_edge", true, false},
                                         StatusCase{"ppu_status_no_overlap", false, true}),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.rom); });

}  // namespace
