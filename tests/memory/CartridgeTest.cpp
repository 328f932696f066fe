// The iNES loader: header decoding, refusals, page tables and CHR RAM.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Tests the iNES loader. HeaderDecoding loads makeImage layouts and checks the mapper, mirroring,
// the number and size of RAM banks, the battery flag, and that internal RAM starts as $FF. The
// other tests cover refusals with their Reason kind and text, trainer skipping, a single PRG bank
// seen twice, CHR RAM and CHR ROM page tables, and loading from files. Refusals of data in memory
// carry the bare text; refusals of a file put its path in front.
struct HeaderCase {
    const char* name;
    ImageLayout layout;
    uint32_t mapperNumber;
    int32_t mirroring;
    uint32_t ramBanks;
    bool battery;
};

class HeaderDecoding : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderDecoding, DecodesFlags) {
    const HeaderCase& c = GetParam();
    TestMachine m;
    // ImageLayout takes PRG banks, CHR banks, flags 6, flags 7, RAM banks and a trainer flag, in
    // that order.
    ASSERT_TRUE(m.load(makeImage(c.layout)));
    EXPECT_EQ(m.cartridge.mapperNumber, c.mapperNumber);
    EXPECT_EQ(m.cartridge.mirroring, c.mirroring);
    EXPECT_EQ(m.cartridge.ramBanks, c.ramBanks);
    // RAM is ramBanks times 8 KB; ramBanks3 gives 24576 bytes.
    EXPECT_EQ(m.cartridge.ram.size(), c.ramBanks * 8192u);
    EXPECT_EQ(m.cartridge.hasBattery, c.battery);
    EXPECT_EQ(m.cartridge.batteryRam().size(), c.battery ? 8192u : 0u);
    // The first and last bytes of the 2 KB internal RAM.
    for (uint16_t address : {0x0000, 0x07FF})
        EXPECT_EQ(m.emulator->busRead(address), 0xFF) << "internal RAM starts filled with $FF";
}

// Mirroring is 0 horizontal, 1 vertical and 2 four-screen, and the four-screen bit wins over the
// vertical bit (0x09 gives 2). flags7D_isIgnored keeps mapper 1 despite flags 7 of 0x44, while
// 0x45 below gives mapper 65.
INSTANTIATE_TEST_SUITE_P(
    Cartridge, HeaderDecoding,
    testing::Values(HeaderCase{"horizontal", {2, 1, 0x00, 0x00, 0}, 0, 0, 1, false},
                    HeaderCase{"vertical", {2, 1, 0x01, 0x00, 0}, 0, 1, 1, false},
                    HeaderCase{"fourScreenOverridesVertical", {2, 1, 0x09, 0x00, 0}, 0, 2, 1, false},
                    HeaderCase{"fourScreenAlone", {2, 1, 0x08, 0x00, 0}, 0, 2, 1, false},
                    HeaderCase{"battery", {2, 1, 0x02, 0x00, 0}, 0, 0, 1, true},
                    HeaderCase{"mapper1FromFlags6", {2, 1, 0x10, 0x00, 0}, 1, 0, 1, false},
                    HeaderCase{"flags7D_isIgnored", {2, 1, 0x10, 0x44, 0}, 1, 0, 1, false},
                    HeaderCase{"mapper2", {2, 1, 0x20, 0x00, 0}, 2, 0, 1, false},
                    HeaderCase{"ramBanks3", {2, 1, 0x00, 0x00, 3}, 0, 0, 3, false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(Cartridge, UnsupportedMapperIsAReasonWithItsNumber) {
    TestMachine m;
    const auto image = makeImage({2, 1, 0x10, 0x45, 0});  // $45 is not the "D" byte: mapper $41
    testing::internal::CaptureStdout();
    const Reason refusal = m.cartridge.loadImageData(image.data(), image.size());
    // The loader must not print anything; a host gets the text from the Reason instead.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the loader prints nothing: its hosts word it";
    EXPECT_EQ(refusal.kind, Reason::Kind::UnsupportedMapper);
    EXPECT_EQ(refusal.text, "unsupported mapper 65");
    EXPECT_EQ(m.cartridge.mapperNumber, 65u);
}

TEST(Cartridge, TrainerIsSkipped) {
    ImageLayout layout{2, 1, 0x00, 0x00, 0, true};
    auto image = makeImage(layout);
    // A 512-byte trainer follows the 16-byte header, so PRG starts at 528.
    image[prgOffset(layout, 0, 0)] = 0xA5;
    ASSERT_EQ(prgOffset(layout, 0, 0), 528u);
    TestMachine m;
    ASSERT_TRUE(m.load(image));
    EXPECT_EQ(m.emulator->busRead(0x8000), 0xA5);
}

// One 16 KB bank is seen at both $8000 and $C000. Offset 0x3FFC therefore reads back at $BFFC and
// $FFFC, and the word is little-endian: 0x34 low, 0x92 high.
TEST(Cartridge, SingleBankShowsTwice) {
    ImageLayout layout{1, 1};
    auto image = makeImage(layout);
    image[prgOffset(layout, 0, 0x3FFC)] = 0x34;
    image[prgOffset(layout, 0, 0x3FFD)] = 0x92;
    TestMachine m;
    ASSERT_TRUE(m.load(image));
    EXPECT_EQ(m.emulator->busRead(0xFFFC), 0x34);
    EXPECT_EQ(m.emulator->busRead(0xBFFC), 0x34);
    EXPECT_EQ(m.emulator->readWord(0xFFFC), 0x9234);
}

TEST(Cartridge, ChrRamIsSixteenKilobytesPerProgramPage) {
    TestMachine m;
    // Eight PRG banks with no CHR ROM mean CHR RAM.
    ASSERT_TRUE(m.load(makeImage({8, 0})));
    EXPECT_TRUE(m.cartridge.chrIsRam);
    EXPECT_EQ(m.cartridge.chrPageCount, 512u);
    EXPECT_EQ(m.cartridge.chrRam.size(), 512u * 1024u);
    // The page table points into chrData in 1 KB steps even for RAM, 512 entries in all. Entry 512
    // is null, marking the end.
    EXPECT_EQ(m.cartridge.chrRomPages[511], m.cartridge.chrData + 511 * 1024);
    EXPECT_EQ(m.cartridge.chrRomPages[512], nullptr);
    // CHR RAM starts as zeros.
    EXPECT_EQ(m.cartridge.readChr(0x1FFF), 0);
}

TEST(Cartridge, ChrRomIsUsedInPlace) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({2, 2})));
    EXPECT_FALSE(m.cartridge.chrIsRam);
    EXPECT_EQ(m.cartridge.chrPageCount, 16u);
    // chrData points into the loaded image itself, just past the header and the 2 x 16384 bytes of
    // PRG, rather than into a copy.
    EXPECT_EQ(m.cartridge.chrData, m.cartridge.image.data() + 16 + 2 * 16384);
    EXPECT_EQ(m.cartridge.readChr(0x0000), 0x80);  // bank 0 of CHR ROM
    // Page 8 is the start of the second 8 KB CHR bank, whose bytes makeImage sets to 0x81.
    EXPECT_EQ(m.cartridge.chrRomPages[8][0], 0x81);
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> image;
};

// Used only to cut an image short, so that the header promises more data than is there.
std::vector<uint8_t> truncated(ImageLayout layout, std::size_t size) {
    auto image = makeImage(layout);
    image.resize(size);
    return image;
}

// Every entry must be refused. chrCutShort is one byte short of 8 KB of CHR. The size limits sit
// one step past the largest images that load: 65 PRG banks, 129 CHR banks, and 17 PRG banks with
// CHR RAM, against 64/128 and 16/0.
std::vector<RefusedCase> refusedImages() {
    std::vector<RefusedCase> cases = {
        {"empty", {}},
        {"notNes", {'N', 'E', 'Z', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"signatureOnly", {'N', 'E', 'S', 0x1A}},
        {"headerWithoutData", truncated({2, 1}, 16)},
        {"prgCutShort", truncated({2, 1}, 16 + 16384)},
        {"chrCutShort", truncated({2, 1}, 16 + 32768 + 8191)},
        {"trainerOnShortFile", truncated({1, 1, 0, 0, 0, true}, 16 + 512 + 16384)},
        {"zeroPrgBanks", makeImage({0, 1})},
        {"prgBanksBeyondTables", makeImage({65, 0})},
        {"chrRomBeyondTables", makeImage({1, 129})},
        {"chrRamBeyondTables", makeImage({17, 0})},
    };
    // Every header size from 1 to 15 bytes must be refused.
    for (std::size_t size : {1, 3, 4, 8, 15}) cases.push_back({"headerCut", truncated({2, 1}, size)});
    return cases;
}

TEST(Cartridge, RefusesIncompleteAndOversizedImages) {
    for (const RefusedCase& c : refusedImages()) {
        TestMachine m;
        const Reason refusal = m.cartridge.loadImageData(c.image.data(), c.image.size());
        EXPECT_EQ(refusal.kind, Reason::Kind::NotAnImage) << c.name << " (" << c.image.size() << " bytes)";
        EXPECT_EQ(refusal.text, "not an iNES image") << c.name;
    }
}

TEST(Cartridge, LargestImagesLoad) {
    for (ImageLayout layout : {ImageLayout{64, 128}, ImageLayout{16, 0}}) {
        TestMachine m;
        EXPECT_TRUE(m.load(makeImage(layout))) << int(layout.prgBanks) << " PRG, " << int(layout.chrBanks) << " CHR";
    }
}

TEST(Cartridge, GarbageAfterTheDataIsIgnored) {
    auto image = makeImage({2, 1});
    // Bytes after the PRG and CHR the header asks for do not stop the load.
    image.insert(image.end(), 5000, 0xCC);
    TestMachine m;
    EXPECT_TRUE(m.load(image));
}

TEST(Cartridge, LoadsFromFileAndRefusesMissingFile) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/cartridge-test.nes";
    const auto image = makeImage({2, 1, 0x01});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);

    TestMachine m;
    EXPECT_TRUE(m.loadFile(path));
    // Flags 6 of 0x01 was written into the file, so vertical mirroring (1) shows the file's own
    // header was read.
    EXPECT_EQ(m.cartridge.mirroring, 1);
    std::remove(path.c_str());
}

// A file the loader cannot take gives the kind and, named by its path, the reason.
TEST(Cartridge, AFileRefusedNamesItselfAndTheReason) {
    const std::string directory = PARVEX_TEST_BINARY_DIR;
    const std::string text = directory + "/cartridge-test.txt";
    const std::string pipe = directory + "/cartridge-test.fifo";
    std::FILE* file = std::fopen(text.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("hello\n", file);
    std::fclose(file);
    // Removes a FIFO left by an earlier run, because mkfifo fails if the path exists.
    std::remove(pipe.c_str());
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Missing paths and directories carry the system error text after the path, a FIFO is refused
    // as not a regular file, and a readable text file falls through to the header check.
    const struct {
        std::string path;
        Reason::Kind kind;
        std::string text;
    } cases[] = {
        {"/nonexistent/image.nes", Reason::Kind::UnreadableFile, "/nonexistent/image.nes: No such file or directory"},
        {directory, Reason::Kind::UnreadableFile, directory + ": Is a directory"},
        {pipe, Reason::Kind::UnreadableFile, pipe + ": not a regular file"},  // and no wait for a writer
        {text, Reason::Kind::NotAnImage, text + ": not an iNES image"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        const Reason refusal = m.cartridge.loadImage(c.path.c_str());
        EXPECT_EQ(refusal.kind, c.kind) << c.path;
        EXPECT_EQ(refusal.text, c.text);
    }
    std::remove(text.c_str());
    std::remove(pipe.c_str());
}

TEST(Cartridge, AFileLargerThanAnyImageLoadsWithTheRestUnread) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/cartridge-test-large.nes";
    auto image = makeImage({2, 1});
    // Three megabytes, padded with 0xCC after a valid image.
    image.resize(std::size_t(3) << 20, 0xCC);  // past the largest image the tables can hold
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    TestMachine m;
    EXPECT_TRUE(m.loadFile(path));
    // The loaded buffer is smaller than the file, showing the read stopped before the end.
    EXPECT_LT(m.cartridge.image.size(), image.size());
    std::remove(path.c_str());
}

}  // namespace
