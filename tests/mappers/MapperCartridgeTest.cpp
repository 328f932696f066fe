// The mapper test cartridges (roms/*.s) on the whole machine: the bytes each records
// while it switches its banks and mirrorings, and the frame hash of its picture (the
// banks it ends with, one-screen mirroring, the IRQ's split). UPDATE_GOLDEN=1 records
// the hashes (run the binary directly): look at each <rom>.png it writes first.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "TestMachine.h"
#include "ppu/PictureHash.h"
#include "runner/PngFile.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Runs each mapper test cartridge for framesToRun frames. It then reads the count byte at
// countAddress and that many bytes from resultsAddress, and compares them, written as hex, with
// the case's text. Next it hashes the final 256x240 frame and compares the hash with the
// name-to-hash table file. With UPDATE_GOLDEN=1 it rewrites that cartridge's entry and writes the
// PNG instead of checking. A second test gives a copy of the demo a mapper 4 header and requires
// the same picture and audio as the original.
constexpr int framesToRun = 30;
// The count is a single byte, so a cartridge can report at most 255 bytes.
constexpr uint16_t countAddress = 0x0010;
constexpr uint16_t resultsAddress = 0x0400;
// The table lives in the source tree, so recording changes the file that later runs compare
// against.
const std::string hashTable = std::string(PARVEX_SOURCE_DIR) + "/tests/mappers/frame_hashes.txt";

bool updating() {
    // Only the exact string "1" turns recording on; any other value, or no variable at all,
    // compares.
    const char* flag = std::getenv("UPDATE_GOLDEN");
    return flag != nullptr && std::string(flag) == "1";
}

std::map<std::string, std::string> readHashes() {
    // A missing table file gives an empty map. Every case then fails with its PNG written, instead
    // of the test crashing.
    std::map<std::string, std::string> hashes;
    std::ifstream in(hashTable);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string hash;
        // Skips blank lines, '#' lines such as the header writeHash writes, and lines without two
        // fields. Extra fields are ignored, and a later line for the same name wins.
        if (line.empty() || line[0] == '#' || !(fields >> name >> hash)) continue;
        hashes[name] = hash;
    }
    return hashes;
}

void writeHash(const std::string& name, const std::string& hash) {
    // Reads, changes and rewrites the whole table, so other cartridges' entries are kept. The
    // std::map writes them sorted by name, under a freshly written header line.
    std::map<std::string, std::string> hashes = readHashes();
    hashes[name] = hash;
    std::ofstream out(hashTable);
    out << "# Picture hash (FNV-1a 64 of the 32-bit pixels) of frame " << framesToRun
        << " of each mapper test cartridge.\n";
    for (const auto& [rom, value] : hashes) out << rom << ' ' << value << '\n';
}

struct CartridgeCase {
    const char* rom;
    // What the cartridge records, in its order (the comments in its source say why).
    const char* recorded;
};

// Lets gtest print a case as its rom name instead of raw bytes.
void PrintTo(const CartridgeCase& c, std::ostream* out) { *out << c.rom; }

// Joins the bytes as upper-case hex pairs separated by single spaces, for example {0x00, 0x0E}
// gives "00 0E". An empty vector gives "".
std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Room for a space, two digits and the terminating NUL.
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, text.empty() ? "%02X" : " %02X", byte);
        text += digits;
    }
    return text;
}

class MapperCartridge : public testing::TestWithParam<CartridgeCase> {};

TEST_P(MapperCartridge, RecordsItsBanksAndDrawsTheRecordedPicture) {
    const CartridgeCase& c = GetParam();
    TestMachine m;
    ASSERT_TRUE(m.loadFile(builtRom(c.rom))) << builtRom(c.rom);
    testing::internal::CaptureStdout();
    m.powerOn();
    m.runFrames(framesToRun);
    testing::internal::GetCapturedStdout();

    std::vector<uint8_t> recorded;
    // The count byte is read again on each pass, and i, being a uint8_t, can only reach 255.
    for (uint8_t i = 0; i < m.emulator->busRead(countAddress); ++i)
        recorded.push_back(m.emulator->busRead(uint16_t(resultsAddress + i)));
    EXPECT_EQ(hex(recorded), c.recorded) << c.rom;

    const std::vector<uint32_t>& picture = m.frame();
    ASSERT_EQ(picture.size(), 256u * 240u);
    char hash[17];
    // 16 lower-case hex digits, zero-padded, plus a NUL. The table's text must match exactly, case
    // included.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, frameHash(picture.data()));
    const std::string png = std::string(PARVEX_TEST_BINARY_DIR) + "/" + c.rom + ".png";
    if (updating()) {
        writeHash(c.rom, hash);
        ASSERT_TRUE(writePng(png, picture.data(), 256, 240, 2));
        return;
    }
    const std::map<std::string, std::string> hashes = readHashes();
    const auto expected = hashes.find(c.rom);
    // The PNG is written whenever the check is about to fail, so the picture is there to look at.
    if (expected == hashes.end() || expected->second != hash) writePng(png, picture.data(), 256, 240, 2);
    EXPECT_TRUE(expected != hashes.end() && expected->second == hash)
        << c.rom << ": the frame hashes to " << hash << "; the frame is in " << png;
}

// Each instance is named after its rom, so one cartridge can be picked with a gtest filter.
// mapper4 and mapper4_free_irq expect identical bytes.
INSTANTIATE_TEST_SUITE_P(
    Mappers, MapperCartridge,
    testing::Values(
        CartridgeCase{"mapper1",
                      "00 01 0E 0F 0A 0B 0E 0F 00 01 06 07 08 09 0A 0B 00 01 0E 0F 04 05 0E 0F "
                      "08 09 0A 0B 0C 0D 0E 0F 14 15 16 17 08 09 0A 0B 04 04 04 04 04 04 04 04 06 05 "
                      "03 04 03 04 02 02 04 04 A5 00 A5"},
        CartridgeCase{"mapper3",
                      "00 01 02 03 03 04 03 04 00 01 02 03 04 05 06 07 10 11 12 13 14 15 16 17 "
                      "08 09 0A 0B 0C 0D 0E 0F"},
        CartridgeCase{"mapper4",
                      "00 01 0E 0F 05 09 0E 0F 0E 09 05 0F 08 09 0C 0D 14 15 28 3F 14 15 28 3F 08 09 0C 0D "
                      "03 04 03 04 02 02 04 04 5A 5A 00 5A 04 04 0A 02"},
        CartridgeCase{"mapper4_free_irq",
                      "00 01 0E 0F 05 09 0E 0F 0E 09 05 0F 08 09 0C 0D 14 15 28 3F 14 15 28 3F 08 09 0C 0D "
                      "03 04 03 04 02 02 04 04 5A 5A 00 5A 04 04 0A 02"},
        CartridgeCase{"mapper7",
                      "00 01 02 03 08 09 0A 0B 04 05 06 07 00 01 02 03 04 05 06 07 04 04 04 04 06 05"},
        CartridgeCase{"mapper9", "00 0D 0E 0F 05 0D 0E 0F 14 15 16 17 2C 2D 2E 2F 02 02 04 04 03 04 03 04"},
        CartridgeCase{"mapper10", "00 01 0E 0F 0A 0B 0E 0F 14 15 16 17 2C 2D 2E 2F 02 02 04 04 03 04 03 04"},
        CartridgeCase{"mapper11",
                      "00 01 02 03 00 01 02 03 04 05 06 07 08 09 0A 0B 18 19 1A 1B 1C 1D 1E 1F "
                      "0C 0D 0E 0F 08 09 0A 0B 0C 0D 0E 0F 03 04 03 04"},
        CartridgeCase{"mapper34_bnrom",
                      "00 01 02 03 0C 0D 0E 0F 08 09 0A 0B 00 01 02 03 04 05 06 07 00 03 04 03 04"},
        CartridgeCase{"mapper34_nina",
                      "00 01 02 03 04 05 06 07 0C 0D 0E 0F 24 25 26 27 03 77 08 09 0A 0B 24 25 26 27 "
                      "02 02 04 04"},
        CartridgeCase{"mapper66",
                      "00 01 02 03 0C 0D 0E 0F 10 11 12 13 14 15 16 17 04 05 06 07 18 19 1A 1B 1C 1D 1E 1F "
                      "02 02 04 04"},
        CartridgeCase{"mapper30",
                      "08 09 0A 0B 0C 0D 0E 0F 18 19 1A 1B 1C 1D 1E 1F 00 01 0E 0F 0A 0B 0E 0F 06 07 0E 0F "
                      "04 04 04 04 06 05"},
        CartridgeCase{"mapper71",
                      "00 01 0E 0F 06 07 0E 0F 02 03 0E 0F 03 04 03 04 04 04 04 04 05 06 "
                      "00 01 02 03 04 05 06 07"}),
    [](const testing::TestParamInfo<CartridgeCase>& info) { return std::string(info.param.rom); });

// MMC3's power-on banks show a 32 KB image in order, and a program that never enables
// the IRQ sees nothing of the counter: the demo with mapper 4 in its header plays
// exactly as the demo (scripts/bench.sh compares their speed on this ground).
TEST(Mmc3PowerOn, TheDemoAsMmc3PlaysAsTheDemo) {
    std::ifstream in(std::string(PARVEX_ROMS_DIR) + "/demo.nes", std::ios::binary);
    const std::vector<uint8_t> nrom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header must be complete before byte 6 is patched.
    ASSERT_GT(nrom.size(), 16u);
    std::vector<uint8_t> mmc3 = nrom;
    // Keeps the low nibble of flags 6 and sets the high nibble, the mapper number's low nibble, to
    // 4. For example, 0x01 becomes 0x41.
    mmc3[6] = uint8_t((mmc3[6] & 0x0F) | 0x40);
    TestMachine a;
    TestMachine b;
    ASSERT_TRUE(a.load(nrom));
    ASSERT_TRUE(b.load(mmc3));
    testing::internal::CaptureStdout();
    for (TestMachine* m : {&a, &b}) {
        m->powerOn();
        for (int frame = 0; frame < 300; ++frame) {
            // Right (bit 7) and A (bit 0).
            const uint8_t buttons = uint8_t((frame % 90 < 40 ? 0x80 : 0) | (frame % 30 < 5 ? 0x01 : 0));
            m->emulator->setButtons(buttons, buttons);
            m->emulator->emulateFrame(false);
        }
    }
    testing::internal::GetCapturedStdout();
    // Compares only the final frame and the whole audio sample stream, so any divergence that
    // reaches the picture or the sound fails the test.
    EXPECT_EQ(a.frame(), b.frame());
    EXPECT_EQ(a.audio.samples, b.audio.samples);
}

}  // namespace
